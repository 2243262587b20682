// SPDX-License-Identifier: GPL-2.0-or-later
#include "compose/effects.h"

namespace compose {

// Sorts effect bytes into kinds and words the reason for those refused. effect_kind looks at the
// high nibble first and compares the whole byte only when that nibble is 0. refusal starts from
// its verdict, so the two agree on what is accepted.
EffectKind effect_kind(std::uint8_t effect) {
  switch (effect >> 4) {
    case 0x0:
      switch (effect) {
        case 0x00:
          return EffectKind::none;
        case 0x01:
          return EffectKind::pattern_break;
        case 0x05:
          return EffectKind::rhythm_mode_on;
        case 0x06:
          return EffectKind::rhythm_mode_off;
        default:
          return EffectKind::refused;
      }
    case 0x1:
      return EffectKind::slide_up;
    case 0x2:
      return EffectKind::slide_down;
    case 0x6:
      return EffectKind::feedback;
    case 0xA:
      return EffectKind::carrier_level;
    case 0xB:
      return EffectKind::modulator_level;
    case 0xC:
      return EffectKind::volume;
    case 0xF:
      return EffectKind::speed;
    default:
      return EffectKind::refused;
  }
}

// The reason goes from special to general: 0x03 by its whole byte, 0xD0-0xDF and 0x50-0x5F by high
// nibble, the rest, such as 0x31, by the last line.
std::string_view refusal(std::uint8_t effect) {
  if (effect_kind(effect) != EffectKind::refused) return {};
  if (effect == 0x03)
    return "the fade-in leaves every voice at a level of its own, so the tune would not loop "
           "back to how it started";
  if ((effect >> 4) == 0xD)
    return "position jumps are not used: the order list alone arranges the tune";
  if ((effect >> 4) == 0x5) return "the player ignores percussion instrument settings";
  return "the player has no such effect";
}

}  // namespace compose
