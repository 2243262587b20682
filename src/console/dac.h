// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA's digital-to-analogue converter: 256 palette entries of 6-bit red, green, blue,
// and the attribute controller's mapping from the 16 text colours to DAC entries.
#pragma once

#include <array>
#include <cstdint>

struct DacEntry {
  std::uint8_t red{0};
  std::uint8_t green{0};
  std::uint8_t blue{0};
  friend bool operator==(const DacEntry&, const DacEntry&) = default;
};

using Dac = std::array<DacEntry, 256>;

// The DAC as the BIOS loads it for the 80 x 25 colour text mode: entries 0 to 63 hold the
// EGA-compatible colours (index bits 0-2 are blue, green, red at 2/3 intensity, bits 3-5
// the same at 1/3), entries 64 to 255 are black.
Dac power_on_dac();

// The attribute controller's default palette registers: text colour -> DAC entry
// (0-5 to 0-5, 6 to 20 so that brown is brown, 7 to 7, 8-15 to 56-63).
constexpr int dac_index_of_colour(int colour) {
  constexpr std::array<std::uint8_t, 16> map{0,  1,  2,  3,  4,  5,  20, 7,
                                             56, 57, 58, 59, 60, 61, 62, 63};
  return map[colour & 0x0F];
}

// A 6-bit DAC intensity as an 8-bit one, full scale to full scale.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
  return static_cast<std::uint8_t>(((v & 0x3F) * 255 + 31) / 63);
}
