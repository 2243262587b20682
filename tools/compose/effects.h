// SPDX-License-Identifier: GPL-2.0-or-later
// The effect byte of a pattern cell: its high nibble picks the effect, its low nibble is the
// effect's value (for the global effects, high nibble 0, the low nibble picks the effect).
#pragma once

#include <cstdint>
#include <string_view>

namespace compose {

enum class EffectKind {
  none,
  pattern_break,    // 01: go on with the next order entry after this row
  rhythm_mode_on,   // 05: channels 6-8 play the chip's percussion
  rhythm_mode_off,  // 06: channels 6-8 play melodic voices again
  slide_up,         // 1x: raise the frequency number by x
  slide_down,       // 2x: lower the frequency number by x
  feedback,         // 6x: the channel's feedback, until the next instrument change
  carrier_level,    // Ax: the carrier's total level x*4, until the next instrument change
  modulator_level,  // Bx: the modulator's total level x*4, until the next instrument change
  volume,           // Cx: the voice's total level x*4 (0 loudest), until the next change
  speed,            // Fx: x+1 timer ticks per row
  refused,
};

EffectKind effect_kind(std::uint8_t effect);

// Why an effect byte is refused; empty for one the composer accepts.
std::string_view refusal(std::uint8_t effect);

inline constexpr int effect_value(std::uint8_t effect) {
  return effect & 0x0F;
}

// The player's timing before the tune sets a speed: two ticks a row.
inline constexpr int start_ticks_per_row = 2;

}  // namespace compose
