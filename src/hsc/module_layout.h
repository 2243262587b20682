// SPDX-License-Identifier: GPL-2.0-or-later
// The HSC-Tracker module layout: 128 instrument records of 12 bytes, an order list of 51
// one-byte entries, then patterns of 64 rows x 9 channels x 2 bytes. The player is handed
// only the module's address, as on the PC; its extent follows from the order list.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hsc {

inline constexpr int channel_count = 9;
inline constexpr int row_count = 64;  // rows in every pattern

inline constexpr int instrument_records = 128;
inline constexpr int instrument_record_bytes = 12;
inline constexpr std::size_t instrument_table_offset = 0;
inline constexpr std::size_t instrument_table_bytes = instrument_records * instrument_record_bytes;
inline constexpr std::size_t order_list_offset = instrument_table_bytes;
inline constexpr std::size_t order_list_entries = 51;
inline constexpr std::size_t patterns_offset = order_list_offset + order_list_entries;
inline constexpr std::size_t cell_bytes = 2;  // note byte, effect byte
inline constexpr std::size_t pattern_bytes = row_count * channel_count * cell_bytes;

// The order list ends with this mark; the player then goes back to entry 0.
inline constexpr std::uint8_t order_end = 0xFF;

// The bytes the module spans: up to the end of the highest pattern its order list plays
// before its end. Entries with bit 7 set jump to another entry and name no pattern.
std::size_t module_size(const unsigned char* module);

}  // namespace hsc
