// SPDX-License-Identifier: GPL-2.0-or-later
// The module layout the program embeds: an HSC-Tracker module (hsc/module_layout.h) of
// exactly 11 instruments, 13 patterns and 26 order entries, 16,563 bytes in all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hsc/module_layout.h"

namespace compose {

using hsc::cell_bytes;
using hsc::channel_count;
using hsc::instrument_record_bytes;
using hsc::instrument_records;
using hsc::instrument_table_offset;
using hsc::order_end;
using hsc::order_list_entries;
using hsc::order_list_offset;
using hsc::pattern_bytes;
using hsc::patterns_offset;
using hsc::row_count;

inline constexpr int instruments_defined = 11;  // records 0-10; 11-127 stay zero
inline constexpr int pattern_count = 13;
inline constexpr int order_entries = 26;  // played in turn, then the end mark

inline constexpr std::size_t module_bytes = patterns_offset + pattern_count * pattern_bytes;
static_assert(module_bytes == 16563);

// The note byte of a cell: 0 plays nothing, 1-96 play a note (octaves 0-7 of 12 semitones,
// 1 being C of octave 0), 0x7F releases the note that sounds, and a byte with bit 7 set
// makes the effect byte the channel's new instrument instead.
inline constexpr std::uint8_t note_none = 0x00;
inline constexpr std::uint8_t note_key_off = 0x7F;
inline constexpr std::uint8_t note_instrument = 0x80;
inline constexpr int octave_count = 8;
inline constexpr int semitones_per_octave = 12;

}  // namespace compose
