// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in background screen keeps the layout that the program writes over, and the
// converter that builds it from its text source refuses a source that is malformed or that
// leaves that layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/attribute.h"
#include "console/cp437.h"
#include "template.h"

namespace {

// Checks the TEMPLATE screen cell by cell, then tests the converter that turns a text source into
// such a screen. Both halves share one description of the lower frame and its pinned cell, so a
// change to the layout has to be made there and reaches both. In the converter's tests
// framed_source builds a valid source, a case alters it, text() renders it, and parse_art reads
// the result. check_layout then judges the parsed screen, so malformed text and a misplaced cell
// are caught at separate steps.
constexpr int lower_area_first_row = 13;

// Columns and rows count from 1 and both ends are included: {3, 11, 23, 23} is nine cells of row
// 23.
struct Rect {
  int first_column = 0;
  int last_column = 0;
  int first_row = 0;
  int last_row = 0;
};

// The frame around the lower area: the only cells of rows 13 to 24 that hold anything.
constexpr Rect frame_cells[] = {
    {3, 5, 18, 22},   {75, 77, 18, 22}, {3, 11, 23, 23},
    {68, 77, 23, 23}, {3, 14, 24, 24},  {63, 77, 24, 24},
};
// This cell also lies inside the frame's right side, columns 75 to 77 of rows 18 to 22, so code
// that treats it specially must do so before or after the frame as a whole.
constexpr int pinned_column = 75;
constexpr int pinned_row = 21;
constexpr std::uint8_t light_shade = 0xB0;
constexpr std::uint8_t dark_grey_on_black = 0x08;

// True for the pinned cell as well. The rectangles do not overlap, so their order does not matter.
bool in_frame(int column, int row) {
  for (const Rect& r : frame_cells)
    if (column >= r.first_column && column <= r.last_column && row >= r.first_row &&
        row <= r.last_row)
      return true;
  return false;
}

// One screen cell in the order the array stores it: character byte first, then attribute byte.
struct TemplateCell {
  std::uint8_t character = 0;
  std::uint8_t attribute = 0;
};

TemplateCell template_cell(int column, int row) {
  // Turns positions counted from 1 into a byte offset. Column 75, row 21 is cell 20 * 80 + 74 =
  // 1674, at byte 3348. Positions off the screen are not caught.
  const int at = ((row - 1) * template_columns + (column - 1)) * 2;
  return {TEMPLATE[at], TEMPLATE[at + 1]};
}

// Shows something: not one of the blank glyphs, and a text colour unlike the background.
bool visible(TemplateCell cell) {
  // Both halves are needed: even a full block shows nothing with attribute 0x77, grey on grey.
  return !cp437::is_blank(cell.character) &&
         attribute::foreground(cell.attribute) != attribute::background(cell.attribute);
}

TEST(Template, LowerAreaIsBlankButForItsFrame) {
  for (int row = lower_area_first_row; row <= template_rows; ++row) {
    for (int column = 1; column <= template_columns; ++column) {
      SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
      const TemplateCell cell = template_cell(column, row);
      // Tested before in_frame, which also holds for this cell and would accept any visible glyph
      // in its place.
      if (column == pinned_column && row == pinned_row) {
        EXPECT_EQ(cell.character, light_shade);
        EXPECT_EQ(cell.attribute, dark_grey_on_black);
      } else if (in_frame(column, row)) {
        EXPECT_TRUE(visible(cell));
      } else {
        // The attribute must match exactly too, since a space on a coloured background would still
        // show.
        EXPECT_EQ(cell.character, 0x20);
        EXPECT_EQ(cell.attribute, 0x07);
      }
    }
  }
}

// The intro shows rows 1 to 11 only, so the panel's frame must close within them.
TEST(Template, LogoPanelFrameClosesWithinTheRowsTheIntroShows) {
  // Only visibility is required, so the edge may be drawn with any glyphs. The four corners are
  // covered by both loops.
  for (int column = 1; column <= template_columns; ++column) {
    EXPECT_TRUE(visible(template_cell(column, 1))) << "top edge, column " << column;
    EXPECT_TRUE(visible(template_cell(column, 11))) << "bottom edge, column " << column;
  }
  for (int row = 1; row <= 11; ++row) {
    EXPECT_TRUE(visible(template_cell(1, row))) << "left edge, row " << row;
    EXPECT_TRUE(visible(template_cell(template_columns, row))) << "right edge, row " << row;
  }
}

}  // namespace

// The converter's own tests, on its library (artconv_lib).
#include <functional>

#include "artconv/art_parse.h"
#include "artconv/layout.h"

namespace {

// A source held as cells, so that a case can change one cell or one row and then render it.
// Its lines: 1 a comment, 2 "[glyphs]", 3-26 the glyph rows, 27 "[foreground]", 28-51,
// 52 "[background]", 53-76.
struct ArtSource {
  // One header with its rows. Cells are strings because a glyph may take several bytes, and
  // because a case may put broken UTF-8 into one.
  struct Block {
    std::string header;
    std::vector<std::vector<std::string>> rows;  // each cell as its UTF-8 text
  };
  std::vector<Block> blocks;

  // The three accessors take positions from 1 and rely on the blocks standing in the order glyphs,
  // foreground, background. They do not check bounds.
  std::string& glyph(int column, int row) { return blocks[0].rows[row - 1][column - 1]; }
  std::string& foreground(int column, int row) { return blocks[1].rows[row - 1][column - 1]; }
  std::string& background(int column, int row) { return blocks[2].rows[row - 1][column - 1]; }

  std::string text() const {
    std::string text = "# a screen for the tests\n";
    for (const Block& block : blocks) {
      text += block.header + "\n";
      for (const auto& row : block.rows) {
        text += "|";
        for (const std::string& cell : row) text += cell;
        text += "|\n";
      }
    }
    return text;
  }
};

// A well-formed source with a blank screen and the lower frame in place.
ArtSource framed_source() {
  // Makes a block of 24 rows of 80 cells, all with the same text.
  const auto block = [](const char* header, const char* fill) {
    return ArtSource::Block{
        header, std::vector(template_rows, std::vector<std::string>(template_columns, fill))};
  };
  ArtSource source{
      {block("[glyphs]", " "), block("[foreground]", "7"), block("[background]", "0")}};
  for (const Rect& r : frame_cells)
    for (int row = r.first_row; row <= r.last_row; ++row)
      for (int column = r.first_column; column <= r.last_column; ++column) {
        source.glyph(column, row) = "▓";
        source.foreground(column, row) = "D";
      }
  // Has to follow the loop, which fills this cell like the rest of the frame.
  source.glyph(pinned_column, pinned_row) = "░";
  source.foreground(pinned_column, pinned_row) = "8";
  return source;
}

// The changed cells lie in rows 1 and 12, above the lower area, so the layout check must still
// find nothing.
TEST(ArtConverter, ConvertsEachCellToItsGlyphAndAttribute) {
  ArtSource source = framed_source();
  struct Case {
    int column, row;
    const char *glyph, *foreground, *background;
    std::uint8_t character, attribute;
  };
  // The foreground digit becomes the low half of the attribute and the background digit the high
  // half: E on 1 gives 0x1E. The lower-case f shows that either case of hex digit is read.
  const Case cases[] = {
      {1, 1, "K", "E", "1", 'K', 0x1E},        // yellow on blue
      {2, 1, "☺", "f", "7", 0x01, 0x7F},       // the glyph form of a control code
      {3, 1, "⌂", "0", "7", 0x7F, 0x70},       // the house, 0x7F
      {4, 1, "\u00A0", "7", "0", 0xFF, 0x07},  // the non-breaking blank, 0xFF
      {80, 12, "█", "F", "C", 0xDB, 0xCF},     // white on red, blinking
  };
  for (const Case& c : cases) {
    source.glyph(c.column, c.row) = c.glyph;
    source.foreground(c.column, c.row) = c.foreground;
    source.background(c.column, c.row) = c.background;
  }

  const artconv::ParsedArt art = artconv::parse_art(source.text());

  ASSERT_TRUE(art.problems.empty()) << tools::describe(art.problems.front(), "source");
  EXPECT_TRUE(artconv::check_layout(art.screen).empty());
  for (const Case& c : cases) {
    const artconv::Cell cell = artconv::cell_at(art.screen, c.column, c.row);
    EXPECT_EQ(cell.character, c.character) << c.glyph;
    EXPECT_EQ(cell.attribute, c.attribute) << c.glyph;
  }
  EXPECT_EQ(artconv::cell_at(art.screen, pinned_column, pinned_row),
            (artconv::Cell{light_shade, dark_grey_on_black}));
  EXPECT_EQ(art.glyph_row_line[pinned_row - 1], 2 + pinned_row);
}

// One cell to overwrite in the framed source, with the three texts that go into its blocks.
struct LayoutCase {
  const char* name;
  int column, row;
  const char *glyph, *foreground, *background;
};

TEST(ArtConverter, LayoutCheckNamesTheOneCellThatLeavesTheLayout) {
  // Several cases sit one cell outside an edge, such as column 12 of row 23, where the upper step
  // ends at 11. The blinking case gives 0x88 instead of 0x08: same glyph and foreground, but still
  // refused.
  const LayoutCase cases[] = {
      {"glyph inside the lower area", 40, 20, "█", "D", "0"},
      {"coloured blank in row 13", 1, 13, " ", "7", "1"},
      {"grey blank that is not light grey", 80, 24, " ", "8", "0"},
      {"glyph just above a side", 3, 17, "▓", "D", "0"},
      {"glyph just past the upper step", 12, 23, "▓", "D", "0"},
      {"glyph just before the lower step", 62, 24, "▓", "D", "0"},
      {"blank frame cell", 4, 18, " ", "D", "0"},
      {"frame glyph in its background colour", 77, 24, "█", "0", "0"},
      {"frame cell 0xFF", 63, 24, "\u00A0", "D", "0"},
      {"pinned cell with another glyph", 75, 21, "▒", "8", "0"},
      {"pinned cell in another colour", 75, 21, "░", "7", "0"},
      {"pinned cell blinking", 75, 21, "░", "8", "8"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ArtSource source = framed_source();
    source.glyph(c.column, c.row) = c.glyph;
    source.foreground(c.column, c.row) = c.foreground;
    source.background(c.column, c.row) = c.background;
    const artconv::ParsedArt art = artconv::parse_art(source.text());
    // These sources are well formed, so the parser must accept them and leave the fault to the
    // layout check.
    ASSERT_TRUE(art.problems.empty());

    const std::vector<tools::Problem> problems = artconv::check_layout(art.screen);

    // One altered cell must give one problem, and its position has to be that cell's.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].column, c.column);
    EXPECT_EQ(problems[0].row, c.row);
  }
}

struct MalformedCase {
  const char* name;
  // Receives a source made for this case alone, so it may change cells, rows, headers or whole
  // blocks.
  std::function<void(ArtSource&)> spoil;
  int line, row, column;  // where the first problem is reported; 0 where it has none
  const char* says;
};

TEST(ArtConverter, RefusesAMalformedSourceNamingWhereAndWhat) {
  const MalformedCase cases[] = {
      {"glyph with no code page 437 form", [](ArtSource& s) { s.glyph(10, 5) = "★"; }, 7, 5, 10,
       "U+2605 has no code page 437 form"},
      {"truncated UTF-8", [](ArtSource& s) { s.glyph(10, 5) = "\xE2\x96"; }, 7, 5, 10,
       "not valid UTF-8"},
      {"overlong UTF-8 for a space", [](ArtSource& s) { s.glyph(1, 24) = "\xC0\xA0"; }, 26, 24, 1,
       "not valid UTF-8"},
      {"row one cell short", [](ArtSource& s) { s.blocks[0].rows[6].pop_back(); }, 9, 7, 0,
       "79 cells between the bars, expected 80"},
      {"row one cell long", [](ArtSource& s) { s.blocks[2].rows[23].push_back("0"); }, 76, 24, 0,
       "81 cells between the bars, expected 80"},
      {"foreground that is no hex digit", [](ArtSource& s) { s.foreground(12, 9) = "G"; }, 36, 9,
       12, "not a foreground colour"},
      {"background that is no hex digit", [](ArtSource& s) { s.background(80, 1) = "x"; }, 53, 1,
       80, "not a background colour"},
      {"block one row short", [](ArtSource& s) { s.blocks[1].rows.pop_back(); }, 27, 0, 0,
       "the [foreground] block has 23 rows, expected 24"},
      {"missing block", [](ArtSource& s) { s.blocks.pop_back(); }, 0, 0, 0,
       "no [background] block"},
      {"misspelt block header", [](ArtSource& s) { s.blocks[0].header = "[glyph]"; }, 2, 0, 0,
       "unknown block [glyph]"},
      {"stray text", [](ArtSource& s) { s.blocks[1].header = "foreground"; }, 27, 0, 0,
       "neither a comment, a block header nor a row"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ArtSource source = framed_source();
    c.spoil(source);

    const artconv::ParsedArt art = artconv::parse_art(source.text());

    ASSERT_FALSE(art.problems.empty());
    // Only the first problem is compared, because one fault, such as a misspelt header, may lead
    // to others further on.
    const tools::Problem& first = art.problems.front();
    EXPECT_EQ(first.line, c.line);
    EXPECT_EQ(first.row, c.row);
    EXPECT_EQ(first.column, c.column);
    EXPECT_NE(first.what.find(c.says), std::string::npos) << first.what;
  }
}

// The fields are given as line, row, column and text. Zeros leave out their part, so a problem
// without a place is described by the file name and the text alone.
TEST(ArtConverter, DescribesAProblemByLineRowAndColumn) {
  EXPECT_EQ(tools::describe({7, 5, 10, "U+2605 has no code page 437 form"}, "t.art"),
            "t.art:7: row 5, column 10: U+2605 has no code page 437 form");
  EXPECT_EQ(tools::describe({0, 0, 0, "no [background] block"}, "t.art"),
            "t.art: no [background] block");
}

}  // namespace
