// SPDX-License-Identifier: GPL-2.0-or-later
#include "compose/module.h"

#include <algorithm>
#include <string>

namespace compose {

namespace {

// Lays a score out as the bytes of a module and checks such bytes against the layout. build_module
// starts from a zeroed image and fills in the instrument records, the order list and the patterns,
// each at its own offset. check_module works from the bytes alone, without the score, so it can
// judge a module however it was made. It gathers its problems and goes on, except when the size is
// wrong.
constexpr std::uint8_t ksl_flip_when = 0x40;  // bit 6 set: bit 7 is stored flipped
constexpr int fine_shift = 4;
constexpr int note_last = octave_count * semitones_per_octave;  // note byte of B-7

// Shifting bit 6 left by one lines it up with bit 7, so the XOR flips bit 7 only when bit 6 is
// set: 0x40 becomes 0xC0, 0xC0 becomes 0x40, and 0x80 stays 0x80.
std::uint8_t stored_level(std::uint8_t reg40) {
  return static_cast<std::uint8_t>(reg40 ^ ((reg40 & ksl_flip_when) << 1));
}

std::array<std::uint8_t, cell_bytes> cell_bytes_of(const Cell& cell) {
  switch (cell.kind) {
    case CellKind::note:
      // Pitch counts from 0 but note byte 0 plays nothing, hence the 1 added: pitch 0 is stored as
      // 1.
      return {static_cast<std::uint8_t>(cell.pitch + 1), cell.effect};
    case CellKind::key_off:
      return {note_key_off, cell.effect};
    case CellKind::instrument_change:
      // The instrument number takes the place of the effect byte, so the cell's own effect is not
      // stored.
      return {note_instrument, static_cast<std::uint8_t>(cell.instrument)};
    case CellKind::empty:
      break;
  }
  return {note_none, cell.effect};
}

bool all_zero(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

// The carrier's byte precedes the modulator's in each pair. fine_up goes into the high nibble of
// the last byte, so 3 is stored as 0x30.
std::array<std::uint8_t, instrument_record_bytes> instrument_record(const Instrument& ins) {
  return {ins.carrier.reg20,
          ins.modulator.reg20,
          stored_level(ins.carrier.reg40),
          stored_level(ins.modulator.reg40),
          ins.carrier.reg60,
          ins.modulator.reg60,
          ins.carrier.reg80,
          ins.modulator.reg80,
          ins.regC0,
          ins.carrier.regE0,
          ins.modulator.regE0,
          static_cast<std::uint8_t>(ins.fine_up << fine_shift)};
}

// Instrument and pattern numbers are used as offsets without a check here, so the score has to be
// checked first.
Module build_module(const Score& score) {
  Module module{};
  for (const Instrument& ins : score.instruments) {
    const auto record = instrument_record(ins);
    std::copy(record.begin(), record.end(),
              module.begin() + static_cast<std::ptrdiff_t>(instrument_table_offset +
                                                           static_cast<std::size_t>(ins.number) *
                                                               record.size()));
  }
  auto order = module.begin() + static_cast<std::ptrdiff_t>(order_list_offset);
  for (int number : score.order) *order++ = static_cast<std::uint8_t>(number);
  *order = order_end;  // the rest of the list stays 0 and is never reached
  for (const Pattern& pattern : score.patterns) {
    auto out = module.begin() +
               static_cast<std::ptrdiff_t>(
                   patterns_offset + static_cast<std::size_t>(pattern.number) * pattern_bytes);
    for (const Row& row : pattern.rows) {
      for (const Cell& cell : row) {
        const auto bytes = cell_bytes_of(cell);
        out = std::copy(bytes.begin(), bytes.end(), out);
      }
    }
  }
  return module;
}

std::vector<tools::Problem> check_module(std::span<const std::uint8_t> bytes) {
  std::vector<tools::Problem> problems;
  auto add = [&](std::string what) { problems.push_back({0, "module: " + std::move(what)}); };
  // The spans below are cut at fixed offsets, so a wrong size ends the check here.
  if (bytes.size() != module_bytes) {
    add(std::to_string(bytes.size()) + " bytes instead of " + std::to_string(module_bytes));
    return problems;
  }
  for (int number = 0; number < instrument_records; ++number) {
    const auto record = bytes.subspan(
        instrument_table_offset + static_cast<std::size_t>(number) * instrument_record_bytes,
        instrument_record_bytes);
    if (number < instruments_defined && all_zero(record))
      add("instrument record " + std::to_string(number) + " is empty");
    if (number >= instruments_defined && !all_zero(record))
      add("instrument record " + std::to_string(number) + " should be empty");
  }
  const auto order = bytes.subspan(order_list_offset, order_list_entries);
  std::array<bool, pattern_count> played{};
  for (int entry = 0; entry < order_entries; ++entry) {
    const std::uint8_t number = order[static_cast<std::size_t>(entry)];
    if (number >= pattern_count)
      add("order entry " + std::to_string(entry) + " is " + std::to_string(number));
    else
      played[number] = true;
  }
  if (order[order_entries] != order_end) add("the order list lacks its end mark");
  for (int number = 0; number < pattern_count; ++number)
    if (!played[static_cast<std::size_t>(number)])
      add("pattern " + std::to_string(number) + " is never played");
  const auto cells = bytes.subspan(patterns_offset);
  for (std::size_t at = 0; at < cells.size(); at += cell_bytes) {
    const std::uint8_t note = cells[at];
    const std::uint8_t effect = cells[at + 1];
    // Accepts 0 to 96, 0x7F, and 0x80 with an instrument from 0 to 10.
    const bool sound = note <= note_last || note == note_key_off ||
                       (note == note_instrument && effect < instruments_defined);
    if (!sound) {
      // Cells lie channel by channel within a row and row by row within a pattern, so division and
      // remainder recover all three numbers, counted from 0.
      const std::size_t cell = at / cell_bytes;
      add("pattern " + std::to_string(cell / (row_count * channel_count)) + ", row " +
          std::to_string(cell / channel_count % row_count) + ", channel " +
          std::to_string(cell % channel_count) + " holds note byte " + std::to_string(note) +
          " and effect byte " + std::to_string(effect));
    }
  }
  return problems;
}

}  // namespace compose
