// The module layout the program embeds: an HSC-Tracker module of exactly 11 instruments,
// 13 patterns and 26 order entries, 16,563 bytes in all.
#pragma once

#include <cstddef>
#include <cstdint>

namespace compose {

inline constexpr int channel_count = 9;
inline constexpr int row_count = 64;  // rows in every pattern

inline constexpr int instrument_records = 128;
inline constexpr int instrument_record_bytes = 12;
inline constexpr int instruments_defined = 11;  // records 0-10; 11-127 stay zero
inline constexpr int pattern_count = 13;
inline constexpr int order_entries = 26;  // played in turn, then the end mark

inline constexpr std::size_t instruments_offset = 0;
inline constexpr std::size_t instruments_bytes = instrument_records * instrument_record_bytes;
inline constexpr std::size_t order_offset = instruments_offset + instruments_bytes;
inline constexpr std::size_t order_bytes = 51;
inline constexpr std::size_t patterns_offset = order_offset + order_bytes;
inline constexpr std::size_t cell_bytes = 2;  // note byte, effect byte
inline constexpr std::size_t pattern_bytes = row_count * channel_count * cell_bytes;
inline constexpr std::size_t module_bytes = patterns_offset + pattern_count * pattern_bytes;
static_assert(module_bytes == 16563);

// The order list ends with this mark; the player then goes back to entry 0.
inline constexpr std::uint8_t order_end = 0xFF;

// The note byte of a cell: 0 plays nothing, 1-96 play a note (octaves 0-7 of 12 semitones,
// 1 being C of octave 0), 0x7F releases the note that sounds, and a byte with bit 7 set
// makes the effect byte the channel's new instrument instead.
inline constexpr std::uint8_t note_none = 0x00;
inline constexpr std::uint8_t note_key_off = 0x7F;
inline constexpr std::uint8_t note_instrument = 0x80;
inline constexpr int octave_count = 8;
inline constexpr int semitones_per_octave = 12;

}  // namespace compose
