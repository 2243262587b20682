// SPDX-License-Identifier: GPL-2.0-or-later
// The tune as the score writes it down: instruments with their chip registers, patterns of
// rows, and the order in which the patterns play.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compose/layout.h"

namespace compose {

// The five registers of one FM operator, with the values the chip receives.
struct OperatorRegisters {
  std::uint8_t reg20 = 0;  // tremolo, vibrato, sustain, key-scale rate, frequency multiplier
  std::uint8_t reg40 = 0;  // key-scale level (bits 7-6), total level (bits 5-0, 0 loudest)
  std::uint8_t reg60 = 0;  // attack rate (high nibble), decay rate (low nibble)
  std::uint8_t reg80 = 0;  // sustain level (high nibble), release rate (low nibble)
  std::uint8_t regE0 = 0;  // waveform 0-3
};

struct Instrument {
  int number = 0;
  std::string name;
  OperatorRegisters modulator;
  OperatorRegisters carrier;
  std::uint8_t regC0 = 0;    // feedback (bits 3-1), additive connection (bit 0)
  std::uint8_t fine_up = 0;  // 0-15, added to every note's frequency number
  int line = 0;              // where the score defines it
};

enum class CellKind { empty, note, key_off, instrument_change };

// One channel's entry in one row. An instrument change takes the whole cell: it can carry
// neither a note nor an effect.
struct Cell {
  CellKind kind = CellKind::empty;
  int pitch = 0;            // note: semitones above C of octave 0
  int instrument = 0;       // instrument change: the new instrument
  std::uint8_t effect = 0;  // 0 for none
};

using Row = std::array<Cell, channel_count>;

struct Pattern {
  int number = 0;
  std::string name;
  std::array<Row, row_count> rows{};
  std::array<int, row_count> row_lines{};  // score line of each row, 0 where left out
  int line = 0;
};

struct Score {
  std::vector<Instrument> instruments;  // in the order the score gives them
  std::vector<Pattern> patterns;        // in the order the score gives them
  std::vector<int> order;               // pattern numbers, in playing order
  int order_line = 0;                   // the first line of the order list
};

}  // namespace compose
