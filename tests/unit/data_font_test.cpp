// SPDX-License-Identifier: GPL-2.0-or-later
// The window's font: the converter reads PSF1 and PSF2 console fonts through their Unicode
// tables into code page 437 order, refuses fonts it cannot use, and the built-in table draws
// the PC's block and line glyphs where the screen expects them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "fontconv/cp437_font.h"
#include "fontconv/psf.h"
#include "vga_font.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put_le32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_utf8(Bytes& b, char32_t u) {
  if (u < 0x80) {
    b.push_back(static_cast<std::uint8_t>(u));
  } else if (u < 0x800) {
    b.push_back(static_cast<std::uint8_t>(0xC0 | (u >> 6)));
    b.push_back(static_cast<std::uint8_t>(0x80 | (u & 0x3F)));
  } else {
    b.push_back(static_cast<std::uint8_t>(0xE0 | (u >> 12)));
    b.push_back(static_cast<std::uint8_t>(0x80 | ((u >> 6) & 0x3F)));
    b.push_back(static_cast<std::uint8_t>(0x80 | (u & 0x3F)));
  }
}

// A font whose glyph g is 16 rows of the byte g, and which draws byte c of code page 437
// with glyph 255 - c: a converter that takes glyphs in file order instead of through the
// table gets every byte wrong. Glyph 255 - c also names a decoy character in a sequence,
// which must not count as drawing it.
constexpr char32_t decoy = 0x2603;  // a snowman: no byte of code page 437 draws it
int fixture_glyph(int c) {
  return 255 - c;
}

Bytes psf1_fixture() {
  Bytes b{0x36, 0x04, 0x02, 16};
  for (int g = 0; g < 256; ++g) b.insert(b.end(), 16, static_cast<std::uint8_t>(g));
  for (int g = 0; g < 256; ++g) {
    const char32_t u = cp437::to_unicode(static_cast<unsigned char>(fixture_glyph(g)));
    for (std::uint16_t v :
         {static_cast<std::uint16_t>(u), std::uint16_t{0xFFFE}, std::uint16_t{0x0041},
          static_cast<std::uint16_t>(decoy), std::uint16_t{0xFFFF}}) {
      b.push_back(static_cast<std::uint8_t>(v));
      b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  return b;
}

Bytes psf2_fixture(std::uint32_t width = 8, std::uint32_t height = 16) {
  Bytes b{0x72, 0xB5, 0x4A, 0x86};
  const std::uint32_t row_bytes = (width + 7) / 8;
  for (std::uint32_t v : {0u, 32u, 1u, 256u, height * row_bytes, height, width}) put_le32(b, v);
  for (int g = 0; g < 256; ++g) b.insert(b.end(), height * row_bytes, static_cast<std::uint8_t>(g));
  for (int g = 0; g < 256; ++g) {
    put_utf8(b, cp437::to_unicode(static_cast<unsigned char>(fixture_glyph(g))));
    b.push_back(0xFE);
    put_utf8(b, 'A');
    put_utf8(b, decoy);
    b.push_back(0xFF);
  }
  return b;
}

// Where Debian's console font and the VGA's ROM font differ, the VGA's glyph, whatever the
// font being converted has there: '-' with FE on row 7, '@' a row lower, and 0xF4 with two
// rows of 1B.
void expect_the_vgas_own_glyphs(const std::uint8_t* table) {
  const struct {
    int byte;
    std::vector<std::uint8_t> rows;
  } glyphs[] = {
      {0x2D, {0, 0, 0, 0, 0, 0, 0, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0x40, {0, 0, 0, 0x7C, 0xC6, 0xC6, 0xDE, 0xDE, 0xDE, 0xDC, 0xC0, 0x7C, 0, 0, 0, 0}},
      {0xF4,
       {0, 0, 0x0E, 0x1B, 0x1B, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},
  };
  for (const auto& g : glyphs)
    EXPECT_EQ(std::vector<std::uint8_t>(table + g.byte * 16, table + g.byte * 16 + 16), g.rows)
        << "byte " << g.byte;
}

void expect_table_through_the_unicode_map(const Bytes& file) {
  const Result<fontconv::PsfFont> psf = fontconv::parse_psf(file);
  ASSERT_TRUE(psf.ok()) << psf.why();
  EXPECT_EQ(psf.value().glyph_of.count(decoy), 0u);
  const fontconv::Cp437Font font = fontconv::cp437_font(psf.value());
  ASSERT_TRUE(font.problems.empty()) << font.problems.front();
  for (int c = 0; c < 256; ++c) {
    if (c == 0x2D || c == 0x40 || c == 0xF4) continue;  // the VGA's own glyphs, below
    // 0x00 and 0x20 both show U+0020; the first glyph naming it draws both.
    const int expected = c == 0x00 ? fixture_glyph(0x20) : fixture_glyph(c);
    for (int row = 0; row < 16; ++row)
      ASSERT_EQ(font.table[static_cast<std::size_t>(c * 16 + row)], expected)
          << "byte " << c << " row " << row;
  }
  expect_the_vgas_own_glyphs(font.table.data());
}

TEST(FontConverter, ReadsPsf1ThroughItsUnicodeTable) {
  expect_table_through_the_unicode_map(psf1_fixture());
}

TEST(FontConverter, ReadsPsf2ThroughItsUnicodeTable) {
  expect_table_through_the_unicode_map(psf2_fixture());
}

TEST(FontConverter, RefusesFontsItCannotRead) {
  Bytes no_table = psf1_fixture();
  no_table[2] = 0x00;
  Bytes bad_utf8 = psf2_fixture();
  bad_utf8[32 + 256 * 16] = 0xC3;  // a lead byte followed by the sequence marker
  bad_utf8[32 + 256 * 16 + 1] = 0xFE;
  const Bytes psf1 = psf1_fixture();
  const Bytes psf2 = psf2_fixture();
  Bytes huge = psf2_fixture();
  huge[16] = 0xFF;  // glyph count
  huge[17] = 0xFF;
  huge[18] = 0xFF;
  const struct {
    const char* name;
    Bytes file;
    std::string problem;
  } cases[] = {
      {"not a font", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a PSF font"},
      {"no table", no_table, "the font has no Unicode table"},
      {"PSF1 cut in its glyphs", Bytes(psf1.begin(), psf1.begin() + 100), "PSF1 glyphs cut short"},
      {"PSF1 cut in its table", Bytes(psf1.begin(), psf1.end() - 3),
       "PSF1 Unicode table cut short"},
      {"PSF2 cut in its table", Bytes(psf2.begin(), psf2.end() - 1),
       "PSF2 Unicode table cut short"},
      {"PSF2 table not UTF-8", bad_utf8, "PSF2 Unicode table holds bytes that are not UTF-8"},
      {"PSF2 absurd glyph count", huge, "PSF2 header out of range"},
  };
  for (const auto& c : cases) {
    const Result<fontconv::PsfFont> psf = fontconv::parse_psf(c.file);
    EXPECT_FALSE(psf.ok()) << c.name;
    EXPECT_EQ(psf.why(), c.problem) << c.name;
  }
}

TEST(FontConverter, RefusesAnotherSizeOrAMissingCharacter) {
  const Result<fontconv::PsfFont> wide = fontconv::parse_psf(psf2_fixture(9, 16));
  ASSERT_TRUE(wide.ok()) << wide.why();
  const fontconv::Cp437Font refused = fontconv::cp437_font(wide.value());
  ASSERT_EQ(refused.problems.size(), 1u);
  EXPECT_EQ(refused.problems[0], "glyphs are 9 x 16, expected 8 x 16");

  Result<fontconv::PsfFont> psf = fontconv::parse_psf(psf1_fixture());
  ASSERT_TRUE(psf.ok()) << psf.why();
  psf.value().glyph_of.erase(0x2580);  // the upper half block, 0xDF
  const fontconv::Cp437Font lacking = fontconv::cp437_font(psf.value());
  ASSERT_EQ(lacking.problems.size(), 1u);
  EXPECT_EQ(lacking.problems[0], "byte 0xDF (U+2580) has no glyph");
}

// ---- The built-in font ----------------------------------------------------------------------

std::uint8_t font_row(int c, int row) {
  return vga_font[c * vga_font_glyph_rows + row];
}

TEST(BuiltInFont, HasTheVgasOwnGlyphs) {
  expect_the_vgas_own_glyphs(vga_font);
}

TEST(BuiltInFont, BlocksFillTheirRows) {
  for (int row = 0; row < 16; ++row) EXPECT_EQ(font_row(0xDB, row), 0xFF) << row;
  // The half blocks split the cell between them, the upper one from the top down, with
  // neither a gap nor an overlap where they meet.
  int upper_rows = 0;
  for (int row = 0; row < 16; ++row) {
    const std::uint8_t upper = font_row(0xDF, row), lower = font_row(0xDC, row);
    EXPECT_TRUE(upper == 0xFF || upper == 0x00) << row;
    EXPECT_EQ(upper ^ lower, 0xFF) << row;
    if (upper == 0xFF) {
      EXPECT_EQ(upper_rows++, row);
    }
  }
  EXPECT_GE(upper_rows, 6);
  EXPECT_LE(upper_rows, 10);
}

TEST(BuiltInFont, BlanksAreEmptyAndLinesReachTheCellsEdges) {
  for (int c : {0x00, 0x20, 0xFF})
    for (int row = 0; row < 16; ++row) EXPECT_EQ(font_row(c, row), 0) << c;
  // The horizontal line runs the full width, the vertical one the full height.
  int full_rows = 0;
  for (int row = 0; row < 16; ++row) full_rows += font_row(0xC4, row) == 0xFF;
  EXPECT_GE(full_rows, 1);
  const std::uint8_t column = font_row(0xB3, 0);
  EXPECT_NE(column, 0);
  for (int row = 0; row < 16; ++row) EXPECT_EQ(font_row(0xB3, row), column) << row;
  // Letters differ from one another: the table is not one glyph repeated.
  EXPECT_NE(std::vector<std::uint8_t>(&vga_font['A' * 16], &vga_font['A' * 16 + 16]),
            std::vector<std::uint8_t>(&vga_font['B' * 16], &vga_font['B' * 16 + 16]));
}

}  // namespace
