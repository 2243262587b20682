// SPDX-License-Identifier: GPL-2.0-or-later
// A small HSC-Tracker module made for the playback tests: one sustained sine voice whose
// note changes every half pattern, so the tune never falls silent and its position can be
// told from its pitch.
//
// Pattern 0: A-4 from row 0, C-5 from row 32. Pattern 1: E-5 from row 0, G-4 from row 32.
// Order list: 0, 1, end mark. Speed 1 (one row per tick), so a pattern lasts 64 ticks.
#pragma once

#include <cstddef>
#include <vector>

#include "hsc/module_layout.h"

namespace hsc_test {

inline constexpr std::size_t rows_per_pattern = 64;
inline constexpr std::size_t ticks_per_pattern = rows_per_pattern;  // at speed 1
inline constexpr std::size_t channel_count = 9;

// HSC note numbers as the player plays them: 12 * octave + semitone (C = 0).
inline constexpr unsigned char note(int octave, int semitone) {
  return static_cast<unsigned char>(12 * octave + semitone);
}

struct Cell {
  std::size_t pattern = 0;
  std::size_t row = 0;
  unsigned char note = 0;
  unsigned char effect = 0;
};

inline constexpr unsigned char set_speed_1 = 0xF0;

inline std::vector<unsigned char> make_test_module() {
  std::vector<unsigned char> module(hsc::patterns_offset + 2 * hsc::pattern_bytes, 0);
  // Instrument 0: a plain sine (modulator silenced), held at full level while keyed.
  const unsigned char sine[12] = {0x21, 0x21, 0x00, 0x3F, 0xF0, 0xF0,
                                  0x0F, 0x0F, 0x00, 0x00, 0x00, 0x00};
  for (std::size_t i = 0; i < 12; ++i) module[i] = sine[i];

  unsigned char* orders = module.data() + hsc::instrument_table_bytes;
  for (std::size_t i = 0; i < hsc::order_list_entries; ++i) orders[i] = 0xFF;
  orders[0] = 0;
  orders[1] = 1;

  const Cell cells[] = {
      {0, 0, note(4, 9), set_speed_1},
      {0, 32, note(5, 0), 0},
      {1, 0, note(5, 4), 0},
      {1, 32, note(4, 7), 0},
  };
  for (const Cell& c : cells) {
    const std::size_t at =
        hsc::patterns_offset + c.pattern * hsc::pattern_bytes + (c.row * channel_count) * 2;
    module[at] = c.note;
    module[at + 1] = c.effect;
  }
  return module;
}

}  // namespace hsc_test
