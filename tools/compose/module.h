// SPDX-License-Identifier: GPL-2.0-or-later
// The module itself: the bytes the player reads, built from a checked score, and the check
// that they keep the program's layout.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/problem.h"
#include "compose/score.h"

namespace compose {

using Module = std::array<std::uint8_t, module_bytes>;

// Instrument record of 12 bytes, as the tracker stores it:
//
//   byte  0 carrier   20   tremolo | vibrato | sustain | key-scale rate | multiplier
//   byte  1 modulator 20
//   byte  2 carrier   40   key-scale level | total level   (bit 7 stored flipped, see below)
//   byte  3 modulator 40
//   byte  4 carrier   60   attack | decay
//   byte  5 modulator 60
//   byte  6 carrier   80   sustain level | release
//   byte  7 modulator 80
//   byte  8 channel   C0   feedback (bits 3-1) | connection (bit 0)
//   byte  9 carrier   E0   waveform
//   byte 10 modulator E0
//   byte 11 fine tuning in the high nibble, added to every note's frequency number
//
// In the two level bytes the tracker keeps bit 7 flipped whenever bit 6 is set; the player
// flips it back as it loads the module, so the chip gets the register the score gives.
std::array<std::uint8_t, instrument_record_bytes> instrument_record(const Instrument& ins);

// The module of a score that check_score found sound.
Module build_module(const Score& score);

// Problems with bytes that should be a module in the program's layout: its size, the
// instrument records in use and the empty ones, the order list and its end mark, and every
// pattern cell. Empty for a sound module.
std::vector<tools::Problem> check_module(std::span<const std::uint8_t> bytes);

}  // namespace compose
