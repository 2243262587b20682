// SPDX-License-Identifier: GPL-2.0-or-later
#include "fontconv/psf.h"

#include <optional>

namespace fontconv {
namespace {

// Turns the bytes of a PSF font into a PsfFont, or into a failure that says what is wrong.
// parse_psf picks the version by the leading bytes; both parsers then check the header, check that
// the glyphs fit, copy them, and walk the Unicode table glyph by glyph to fill glyph_of through
// claim. Sizes must be checked first, because le32 and read_glyphs do not look at the length
// themselves. A font without a table is a failure even when its glyphs are whole.
constexpr std::uint8_t psf1_magic[] = {0x36, 0x04};
constexpr std::uint8_t psf2_magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t psf1_header_bytes = 4;
constexpr std::size_t psf2_header_bytes = 32;
constexpr std::uint8_t psf1_mode_512 = 0x01;
constexpr std::uint8_t psf1_mode_has_table = 0x02 | 0x04;
constexpr std::uint16_t psf1_separator = 0xFFFF;
constexpr std::uint16_t psf1_sequence_start = 0xFFFE;
constexpr std::uint32_t psf2_flag_has_table = 0x01;
constexpr std::uint8_t psf2_separator = 0xFF;
constexpr std::uint8_t psf2_sequence_start = 0xFE;
// More than any console font holds; it keeps a corrupt header from asking for gigabytes.
constexpr std::uint32_t max_glyphs = 65536;
// A glyph thus has at most 64 rows of 8 bytes, 512 bytes, and max_glyphs of them take 32 MiB.
constexpr std::uint32_t max_glyph_side = 64;

// The caller makes sure that at + 3 lies inside b. The top byte is made unsigned before its shift,
// since its high bit would not fit a signed int.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

bool starts_with(std::span<const std::uint8_t> b, std::span<const std::uint8_t> magic) {
  if (b.size() < magic.size()) return false;
  for (std::size_t i = 0; i < magic.size(); ++i)
    if (b[i] != magic[i]) return false;
  return true;
}

// Needs at + count * bytes_each to be no more than b.size(); both callers test this just before.
void read_glyphs(std::span<const std::uint8_t> b, std::size_t at, std::size_t count,
                 std::size_t bytes_each, PsfFont& font) {
  for (std::size_t g = 0; g < count; ++g) {
    const auto first = b.begin() + static_cast<std::ptrdiff_t>(at + g * bytes_each);
    font.glyphs.emplace_back(first, first + static_cast<std::ptrdiff_t>(bytes_each));
  }
}

void claim(PsfFont& font, char32_t u, int glyph) {
  font.glyph_of.try_emplace(u, glyph);  // the first glyph to draw a character keeps it
}

Result<PsfFont> parse_psf1(std::span<const std::uint8_t> b) {
  if (b.size() < psf1_header_bytes) return failure("PSF1 header cut short");
  const std::uint8_t mode = b[2];
  PsfFont font{};
  font.width = 8;
  font.height = b[3];
  font.bytes_per_row = 1;
  const std::size_t count = (mode & psf1_mode_512) ? 512 : 256;
  const std::size_t glyph_bytes = static_cast<std::size_t>(font.height);
  if (font.height == 0) return failure("PSF1 glyphs of height 0");
  // 256 glyphs of 16 rows need 4 + 256 * 16 = 4100 bytes, and the table then starts at 4100.
  if (b.size() < psf1_header_bytes + count * glyph_bytes) return failure("PSF1 glyphs cut short");
  read_glyphs(b, psf1_header_bytes, count, glyph_bytes, font);
  if (!(mode & psf1_mode_has_table)) return failure("the font has no Unicode table");

  std::size_t at = psf1_header_bytes + count * glyph_bytes;
  for (std::size_t g = 0; g < count; ++g) {
    // Starts afresh with each glyph. Once set, the code points up to the separator are read past
    // but not claimed, as they are parts of sequences.
    bool in_sequences = false;
    for (;;) {
      if (at + 2 > b.size()) return failure("PSF1 Unicode table cut short");
      const std::uint16_t u = static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
      at += 2;
      if (u == psf1_separator) break;
      // Set before the test below, so that the marker itself is not claimed as a character.
      if (u == psf1_sequence_start) in_sequences = true;
      if (!in_sequences) claim(font, u, static_cast<int>(g));
    }
  }
  return font;
}

// One UTF-8 character at b[at], or nullopt when the bytes there are not one.
std::optional<char32_t> utf8_at(std::span<const std::uint8_t> b, std::size_t& at) {
  // The caller makes sure that at is inside b. at moves on only when a whole character was read.
  const std::uint8_t lead = b[at];
  std::size_t length = 0;
  char32_t u = 0;
  if (lead < 0x80) {
    length = 1;
    u = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    u = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    u = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    u = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + length > b.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((b[at + i] & 0xC0) != 0x80) return std::nullopt;
    // Each further byte adds six bits: E2 94 80 starts as 2, becomes 94 and then 2500 (all hex).
    u = u << 6 | (b[at + i] & 0x3F);
  }
  at += length;
  return u;
}

Result<PsfFont> parse_psf2(std::span<const std::uint8_t> b) {
  if (b.size() < psf2_header_bytes) return failure("PSF2 header cut short");
  const std::uint32_t header_bytes = le32(b, 8);
  const std::uint32_t flags = le32(b, 12);
  const std::uint32_t count = le32(b, 16);
  const std::uint32_t glyph_bytes = le32(b, 20);
  const std::uint32_t height = le32(b, 24);
  const std::uint32_t width = le32(b, 28);
  if (count == 0 || count > max_glyphs || width == 0 || width > max_glyph_side || height == 0 ||
      height > max_glyph_side)
    return failure("PSF2 header out of range");
  PsfFont font{};
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  // Rounds up to whole bytes: a width of 8 takes 1 byte, 9 takes 2.
  font.bytes_per_row = static_cast<int>((width + 7) / 8);
  // Ensures that each glyph copied has the height * bytes_per_row bytes that PsfFont promises.
  if (glyph_bytes != height * static_cast<std::uint32_t>(font.bytes_per_row))
    return failure("PSF2 glyph size does not match its width and height");
  const std::size_t glyphs_end = std::size_t{header_bytes} + std::size_t{count} * glyph_bytes;
  // Glyphs start at the size the header gives for itself, so a longer header is skipped; a shorter
  // one would overlap the fields read above.
  if (header_bytes < psf2_header_bytes || b.size() < glyphs_end)
    return failure("PSF2 glyphs cut short");
  read_glyphs(b, header_bytes, count, glyph_bytes, font);
  if (!(flags & psf2_flag_has_table)) return failure("the font has no Unicode table");

  std::size_t at = glyphs_end;
  for (std::uint32_t g = 0; g < count; ++g) {
    bool in_sequences = false;
    for (;;) {
      if (at >= b.size()) return failure("PSF2 Unicode table cut short");
      // Both markers are tested before utf8_at, which would refuse them: FE and FF cannot begin a
      // UTF-8 character.
      if (b[at] == psf2_separator) {
        ++at;
        break;
      }
      if (b[at] == psf2_sequence_start) {
        in_sequences = true;
        ++at;
        continue;
      }
      const auto u = utf8_at(b, at);
      if (!u) return failure("PSF2 Unicode table holds bytes that are not UTF-8");
      if (!in_sequences) claim(font, *u, static_cast<int>(g));
    }
  }
  return font;
}

}  // namespace

Result<PsfFont> parse_psf(std::span<const std::uint8_t> bytes) {
  if (starts_with(bytes, psf1_magic)) return parse_psf1(bytes);
  if (starts_with(bytes, psf2_magic)) return parse_psf2(bytes);
  return failure("not a PSF font");
}

}  // namespace fontconv
