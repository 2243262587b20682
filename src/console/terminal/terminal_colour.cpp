// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/terminal_colour.h"

#include <array>
#include <cstring>

namespace {

// Turns a 24-bit colour into what the terminal's mode can show, and that value into SGR
// parameters. terminal_colour packs the RGB into one integer or rounds it to a palette index;
// sgr_colour and bbs_sgr then write such values as text, so both steps must use the same mode.
// Nearness is the squared RGB distance, without a root because only the order matters; at most 3 *
// 255 * 255 = 195075, it fits an int.
int distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The 16 SGR colours as the VGA shows them (yellow is the PC's brown), so that the default
// palette lands on them exactly.
constexpr std::array<Rgb, 16> ansi16_rgb{{{0, 0, 0},
                                          {170, 0, 0},
                                          {0, 170, 0},
                                          {170, 85, 0},
                                          {0, 0, 170},
                                          {170, 0, 170},
                                          {0, 170, 170},
                                          {170, 170, 170},
                                          {85, 85, 85},
                                          {255, 85, 85},
                                          {85, 255, 85},
                                          {255, 255, 85},
                                          {85, 85, 255},
                                          {255, 85, 255},
                                          {85, 255, 255},
                                          {255, 255, 255}}};

constexpr std::array<int, 6> cube_levels{0, 95, 135, 175, 215, 255};

// Above the 16 system colours, the index less 16 is a base-6 number of red, green and blue levels:
// 208 gives 192, digits 5, 2, 0, so (255, 135, 0). From 232 on come greys in steps of 10, from 8
// to 238.
Rgb xterm256_rgb(int i) {
  if (i < 16) return ansi16_rgb[i];
  if (i < 232) {
    const int k = i - 16;
    return Rgb{static_cast<std::uint8_t>(cube_levels[k / 36]),
               static_cast<std::uint8_t>(cube_levels[(k / 6) % 6]),
               static_cast<std::uint8_t>(cube_levels[k % 6])};
  }
  const auto v = static_cast<std::uint8_t>(8 + 10 * (i - 232));
  return Rgb{v, v, v};
}

int nearest_cube_level(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(cube_levels[i] - v) < std::abs(cube_levels[best] - v)) best = i;
  return best;
}

// The nearest of the first `count` SGR colours.
int nearest_sgr(Rgb c, int count) {
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (distance(c, ansi16_rgb[i]) < distance(c, ansi16_rgb[best])) best = i;
  return best;
}

}  // namespace

ColourMode colour_mode_from(const char* colorterm, const char* term, int terminfo_colours) {
  if (colorterm &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return ColourMode::truecolor;
  // A direct-colour entry counts every 24-bit colour.
  constexpr int direct_colours = 1 << 24;
  if (terminfo_colours >= direct_colours) return ColourMode::truecolor;
  if (terminfo_colours >= 256) return ColourMode::palette256;
  // A known count settles the mode here, so TERM's name is consulted only when the count is zero
  // or negative.
  if (terminfo_colours > 0) return ColourMode::ansi16;
  if (term && (std::strstr(term, "direct") || std::strstr(term, "truecolor")))
    return ColourMode::truecolor;
  if (term && std::strstr(term, "256color")) return ColourMode::palette256;
  return ColourMode::ansi16;
}

int nearest_ansi16(Rgb c) {
  return nearest_sgr(c, 16);
}

int nearest_xterm256(Rgb c) {
  // Candidates: the nearest colour of the cube and of the grey ramp, whose colours every
  // terminal defines alike (the 16 system colours vary with the terminal's theme).
  const int cube =
      16 + 36 * nearest_cube_level(c.r) + 6 * nearest_cube_level(c.g) + nearest_cube_level(c.b);
  const int mean = (c.r + c.g + c.b) / 3;
  // Subtracting 3 rounds to the nearest step of the ramp: a mean of 128 gives 12, index 244, whose
  // level is 128. The clamp keeps means near 255 on the last grey, 255.
  const int grey = 232 + std::min(23, std::max(0, (mean - 3) / 10));
  int best = cube;
  // Grey must be strictly nearer to win, so a tie stays with the cube.
  if (distance(c, xterm256_rgb(grey)) < distance(c, xterm256_rgb(best))) best = grey;
  return best;
}

TerminalColour terminal_colour(ColourMode mode, Rgb c, bool background) {
  switch (mode) {
    case ColourMode::truecolor:
      // Red lies in bits 16-23, green in 8-15 and blue in 0-7, the layout sgr_colour unpacks:
      // (255, 128, 0) becomes 0xFF8000.
      return static_cast<TerminalColour>(c.r) << 16 | static_cast<TerminalColour>(c.g) << 8 | c.b;
    case ColourMode::palette256:
      return static_cast<TerminalColour>(nearest_xterm256(c));
    case ColourMode::ansi16:
      return static_cast<TerminalColour>(nearest_ansi16(c));
    case ColourMode::bbs16:  // a board's backgrounds are its first 8 colours
      return static_cast<TerminalColour>(nearest_sgr(c, background ? 8 : 16));
  }
  return 0;
}

std::string sgr_colour(ColourMode mode, TerminalColour c, bool background) {
  switch (mode) {
    case ColourMode::truecolor:
      return std::string(background ? "48;2;" : "38;2;") + std::to_string(c >> 16 & 0xFF) + ';' +
             std::to_string(c >> 8 & 0xFF) + ';' + std::to_string(c & 0xFF);
    case ColourMode::palette256:
      return std::string(background ? "48;5;" : "38;5;") + std::to_string(c);
    case ColourMode::bbs16:  // its looks go out whole, by bbs_sgr
    case ColourMode::ansi16: {
      // Bright colours have their own range here instead of bold: index 9 as a background gives 90
      // + 10 + 1 = 101.
      const int base = (c < 8 ? 30 : 90) + (background ? 10 : 0);
      return std::to_string(base + static_cast<int>(c & 7));
    }
  }
  return {};
}

std::string sgr_colour(ColourMode mode, Rgb c, bool background) {
  return sgr_colour(mode, terminal_colour(mode, c, background), background);
}

std::string bbs_sgr(TerminalColour fg, TerminalColour bg, bool blink) {
  // The reset comes first because bold and blink are only ever switched on below; without it they
  // would carry over from the look before.
  std::string sgr = "0;";
  if (fg >= 8) sgr += "1;";
  if (blink) sgr += "5;";
  return sgr + std::to_string(30 + static_cast<int>(fg & 7)) + ';' +
         std::to_string(40 + static_cast<int>(bg & 7));
}
