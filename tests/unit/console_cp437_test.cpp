// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/cp437.h"

namespace {

// The system's own converter, an independent reference for the table.
std::optional<std::string> convert(const char* to, const char* from, std::string in) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports failure as -1 cast to iconv_t, not as a null pointer; it fails when the
  // system lacks the conversion.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Sixteen bytes are ample, as each caller converts one character, at most 4 bytes in either
  // encoding.
  std::string out(16, '\0');
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  // iconv moves the pointers on and counts out_left down: one UTF-32 character leaves 12 of 16,
  // and the resize below keeps 4. The descriptor is closed before the result is checked, so a
  // failed conversion does not leak it.
  const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

// Lowest byte first and no byte order mark: U+2302 becomes 02 23 00 00.
std::string utf32le(char32_t u) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return s;
}

char32_t from_utf32le(const std::string& s) {
  char32_t u = 0;
  // Without the cast a byte from 0x80 up could be sign-extended and set all the higher bits.
  for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<unsigned char>(s[i]);
  return u;
}

TEST(Cp437, EveryByteRoundTripsThroughItsGlyph) {
  for (int c = 1; c < 256; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(cp437::from_unicode(cp437::to_unicode(static_cast<unsigned char>(c))), c);
  }
  // The blank of 0x00 is the space's glyph, and text wants the space.
  EXPECT_EQ(cp437::to_unicode(0x00), U' ');
  EXPECT_EQ(cp437::from_unicode(U' '), 0x20);
}

TEST(Cp437, UpperHalfMatchesTheSystemConverter) {
  for (int c = 0x80; c < 0x100; ++c) {
    SCOPED_TRACE(c);
    const auto reference = convert("UTF-32LE", "CP437", std::string(1, static_cast<char>(c)));
    // GTEST_SKIP returns from the whole test, so the first byte without a reference ends the loop.
    if (!reference) GTEST_SKIP() << "the system's iconv has no CP437";
    EXPECT_EQ(cp437::to_unicode(static_cast<unsigned char>(c)), from_utf32le(*reference));
  }
}

TEST(Cp437, ControlBytesShowTheirIbmGlyphs) {
  struct Case {
    unsigned char byte;
    char32_t glyph;
  };
  constexpr Case cases[] = {
      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x07, U'\u2022'}, {0x08, U'\u25D8'}, {0x0A, U'\u25D9'},
      {0x0D, U'\u266A'}, {0x13, U'\u203C'}, {0x14, U'\u00B6'}, {0x15, U'\u00A7'}, {0x1B, U'\u2190'},
      {0x1C, U'\u221F'}, {0x1F, U'\u25BC'}, {0x7F, U'\u2302'},
  };
  // The int makes a failure print the byte's number rather than a raw character.
  for (const Case& c : cases) EXPECT_EQ(cp437::to_unicode(c.byte), c.glyph) << int{c.byte};
  // None of them may reach the terminal as a control character.
  for (int c = 0x01; c < 0x20; ++c) EXPECT_GE(cp437::to_unicode(c), U'\u00A0') << c;
}

TEST(Cp437, GlyphsTheProgramDrawsWith) {
  struct Case {
    unsigned char byte;
    char32_t glyph;
  };
  constexpr Case cases[] = {
      {0xFE, U'\u25A0'}, {0xDB, U'\u2588'}, {0xDC, U'\u2584'},
      {0xDF, U'\u2580'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437::to_unicode(c.byte), c.glyph) << int{c.byte};
}

TEST(Cp437, FromUnicode) {
  // The loop stops before 0x7F: U+007F is a control character, while byte 0x7F shows U+2302.
  for (char32_t u = 0x20; u < 0x7F; ++u) EXPECT_EQ(cp437::from_unicode(u), u);
  struct Case {
    char32_t glyph;
    std::optional<unsigned char> byte;
  };
  // Control characters have no byte even where the byte of that number has a glyph: 0x1B shows
  // U+2190, but U+001B gives nothing. The last two values lie beyond U+10FFFF, the end of Unicode.
  const Case cases[] = {
      {U'\u00A0', 0xFF},         {U'\u00E9', 0x82},          {U'\u00C7', 0x80},
      {U'\u263A', 0x01},         {U'\u2302', 0x7F},          {U'\u03B1', 0xE0},
      {U'\u2591', 0xB0},         {U'\0', std::nullopt},      {U'\n', std::nullopt},
      {U'\x1B', std::nullopt},   {U'\x7F', std::nullopt},    {U'\u0080', std::nullopt},
      {U'\u20AC', std::nullopt}, {U'\uFFFD', std::nullopt},  {U'\U0001F600', std::nullopt},
      {0x110000, std::nullopt},  {0xFFFFFFFF, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437::from_unicode(c.glyph), c.byte) << std::hex << std::uint32_t{c.glyph};
  }
}

TEST(Cp437, Utf8OfEveryGlyphMatchesTheSystemConverter) {
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const char32_t glyph = cp437::to_unicode(static_cast<unsigned char>(c));
    const auto reference = convert("UTF-8", "UTF-32LE", utf32le(glyph));
    ASSERT_TRUE(reference);
    char out[4] = {};
    const std::size_t length = cp437::to_utf8(static_cast<unsigned char>(c), out);
    // out has no room for a terminator after a glyph of 4 bytes, so the returned length bounds the
    // view.
    EXPECT_EQ(std::string_view(out, length), *reference);
  }
}

}  // namespace
