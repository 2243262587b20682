// The HSC-Tracker module layout: 128 instrument records of 12 bytes, an order list of 51
// one-byte entries, then patterns of 64 rows x 9 channels x 2 bytes. The player is handed
// only the module's address, as on the PC; its extent follows from the order list.
#pragma once

#include <cstddef>

namespace hsc {

inline constexpr std::size_t instrument_table_bytes = 128 * 12;
inline constexpr std::size_t order_list_entries = 51;
inline constexpr std::size_t patterns_offset = instrument_table_bytes + order_list_entries;
inline constexpr std::size_t pattern_bytes = 64 * 9 * 2;

// The bytes the module spans: up to the end of the highest pattern its order list plays
// before its end. Entries with bit 7 set jump to another entry and name no pattern.
std::size_t module_size(const unsigned char* module);

}  // namespace hsc
