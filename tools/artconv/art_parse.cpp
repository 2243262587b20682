// SPDX-License-Identifier: GPL-2.0-or-later
#include "artconv/art_parse.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "artconv/utf8.h"
#include "common/hex_digit.h"
#include "console/cp437.h"

namespace artconv {
namespace {

// Turns the text source into a screen image plus a list of problems. Parser::run cuts the text
// into lines, and take_line sends each to take_header, which selects the current block, or to
// take_row, which decodes the cells and lets store merge them into the screen. A problem does not
// stop the parse; it is added to the result and reading goes on. Row counts are judged only after
// the last line, since blocks may come in any order.
enum class Block { glyphs, foreground, background };

struct BlockInfo {
  Block block = Block::glyphs;
  std::string_view header;
};

// The position in this table also indexes Parser::states_, so both have block_count elements.
constexpr BlockInfo block_infos[] = {
    {Block::glyphs, "[glyphs]"},
    {Block::foreground, "[foreground]"},
    {Block::background, "[background]"},
};
constexpr std::size_t block_count = std::size(block_infos);

struct BlockState {
  int header_line = 0;  // 0 until the header is seen
  int rows = 0;
};

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

std::string show_code_point(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// One character of a row, stored into its cell; returns what is wrong with it, if anything.
std::optional<std::string> store(Block block, char32_t c, Cell& cell) {
  switch (block) {
    case Block::glyphs:
      if (const auto byte = cp437::from_unicode(c)) {
        cell.character = *byte;
        return std::nullopt;
      }
      return show_code_point(c) + " has no code page 437 form";
    case Block::foreground:
      if (const auto digit = tools::hex_digit(c)) {
        // Only the low nibble is replaced, because the background block may already have filled
        // the high one: digit C on attribute 0x17 gives 0x1C.
        cell.attribute = static_cast<std::uint8_t>((cell.attribute & 0xF0) | *digit);
        return std::nullopt;
      }
      return show_code_point(c) + " is not a foreground colour (a hex digit 0-F)";
    case Block::background:
      if (const auto digit = tools::hex_digit(c)) {
        cell.attribute = static_cast<std::uint8_t>((cell.attribute & 0x0F) | (*digit << 4));
        return std::nullopt;
      }
      return show_code_point(c) +
             " is not a background colour (a hex digit: 0-7, or 8-F for blinking)";
  }
  return std::nullopt;
}

class Parser {
 public:
  ParsedArt run(std::string_view source) {
    int line_number = 0;
    while (!source.empty()) {
      const std::size_t end = source.find('\n');
      // Without a final newline end is npos, and substr then takes all that is left.
      const std::string_view line = source.substr(0, end);
      source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
      take_line(++line_number, trimmed(line));
    }
    for (std::size_t b = 0; b < block_count; ++b) {
      const BlockState& state = states_[b];
      const std::string header{block_infos[b].header};
      if (state.header_line == 0)
        add({0, 0, 0, "no " + header + " block"});
      else if (state.rows != screen_rows)
        add({state.header_line, 0, 0,
             "the " + header + " block has " + std::to_string(state.rows) + " rows, expected " +
                 std::to_string(screen_rows)});
    }
    // Moves the result out, so a Parser is good for one run only.
    return std::move(result_);
  }

 private:
  void add(tools::Problem problem) { result_.problems.push_back(std::move(problem)); }

  void take_line(int line_number, std::string_view line) {
    if (line.empty() || line.front() == '#') return;
    if (line.front() == '[') return take_header(line_number, line);
    if (line.front() == '|') return take_row(line_number, line);
    add({line_number, 0, 0,
         "neither a comment, a block header nor a row (rows start and end with '|')"});
  }

  void take_header(int line_number, std::string_view line) {
    for (std::size_t b = 0; b < block_count; ++b) {
      if (line != block_infos[b].header) continue;
      // A repeated header is reported but still obeyed: the row count restarts at 0 and the new
      // rows go to the same cells as the first block's.
      if (states_[b].header_line != 0) {
        add({line_number, 0, 0,
             "a second " + std::string{line} + " block (the first starts on line " +
                 std::to_string(states_[b].header_line) + ")"});
      }
      current_ = b;
      states_[b] = {line_number, 0};
      return;
    }
    add({line_number, 0, 0,
         "unknown block " + std::string{line} +
             " (expected [glyphs], [foreground] or [background])"});
  }

  void take_row(int line_number, std::string_view line) {
    if (!current_) {
      add({line_number, 0, 0, "a row before any block header"});
      return;
    }
    BlockState& state = states_[*current_];
    // Counted before the row is examined, so a malformed row still takes its place and later rows
    // land on the right screen row.
    const int row = ++state.rows;
    if (row > screen_rows) return;  // counted, and reported once with the block's row count
    const Block block = block_infos[*current_].block;
    if (block == Block::glyphs) result_.glyph_row_line[row - 1] = line_number;

    // The length test catches a lone '|', whose one bar would otherwise pass as both start and
    // end.
    if (line.size() < 2 || line.back() != '|') {
      add({line_number, row, 0, "the row does not end with '|'"});
      return;
    }
    const std::string_view cells = line.substr(1, line.size() - 2);
    int column = 0;
    // No step here: decode_utf8 moves at forward by at least one byte even on failure, so the loop
    // ends.
    for (std::size_t at = 0; at < cells.size();) {
      ++column;
      // Decoding comes before the column test so that surplus characters are still counted: 82
      // cells are reported as 82, with nothing stored past column 80.
      const auto c = decode_utf8(cells, at);
      if (column > screen_columns) continue;
      if (!c) {
        add({line_number, row, column, "not valid UTF-8"});
        continue;
      }
      // Read, change, write back: the three blocks each fill their own part of the same cell.
      Cell cell = cell_at(result_.screen, column, row);
      if (const auto wrong = store(block, *c, cell))
        add({line_number, row, column, *wrong});
      else
        set_cell(result_.screen, column, row, cell);
    }
    if (column != screen_columns)
      add({line_number, row, 0,
           std::to_string(column) + " cells between the bars, expected " +
               std::to_string(screen_columns)});
  }

  ParsedArt result_;
  BlockState states_[block_count] = {};
  std::optional<std::size_t> current_;
};

}  // namespace

ParsedArt parse_art(std::string_view source) {
  return Parser{}.run(source);
}

}  // namespace artconv
