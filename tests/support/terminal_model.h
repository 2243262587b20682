// SPDX-License-Identifier: GPL-2.0-or-later
// A model of the terminal on the far side of the renderer, for tests: it takes the bytes the
// renderer writes (positions, moves forward and back, CR, LF, SGR colours in every mode, erases
// of the screen and of the line, inserted blanks, glyphs, OSC 4 palette changes) and keeps the
// 80 x 25 cells it would show and its 16-colour palette, so that a test can hold what the
// terminal shows against the machine's screen, however the bytes were chosen.
//
// Either of the two ways terminals wrap: a VT terminal (xterm) moves to the next row when a
// glyph comes after the last column was written; a BBS terminal (CTerm, ANSI.SYS) moves the
// moment the last column is written, and takes the cursor home when it erases the screen.
// A move down from the bottom row scrolls the screen, and is counted.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/terminal_colour.h"
#include "console/video.h"

struct ShownCell {
  std::string glyph = " ";  // UTF-8, or the raw byte
  TerminalColour fg = 7;
  TerminalColour bg = 0;
  bool blink = false;
};

enum class Wrap { deferred, immediate };

class TerminalModel {
 public:
  explicit TerminalModel(bool utf8, Wrap wrap = Wrap::deferred) : utf8_(utf8), wrap_(wrap) {}

  const ShownCell& at(int x, int y) const { return cells_[cell_index(x, y)]; }
  // The colour palette entry `i` shows (unknown entries: black).
  Rgb palette(TerminalColour i) const { return palette_[i & 0x0F]; }
  int x() const { return x_; }
  int y() const { return y_; }
  // How often the screen has scrolled.
  int scrolls() const { return scrolls_; }

  void feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        i = escape(bytes, i);
        continue;
      }
      if (bytes[i] == '\r') {
        x_ = 1;
        ++i;
        continue;
      }
      if (bytes[i] == '\n') {
        line_feed();
        ++i;
        continue;
      }
      const auto b = static_cast<unsigned char>(bytes[i]);
      std::size_t n = 1;
      if (utf8_ && b >= 0xC0) n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      put(std::string(bytes.substr(i, n)));
      i += n;
    }
  }

 private:
  std::size_t escape(std::string_view s, std::size_t i) {
    if (i + 1 < s.size() && s[i + 1] == ']') return osc(s, i);
    if (i + 1 >= s.size() || s[i + 1] != '[') return i + 1;
    std::size_t j = i + 2;
    std::string params;
    while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';' || s[j] == '=' ||
                            s[j] == '?' || s[j] == ' '))
      params += s[j++];
    const char final = j < s.size() ? s[j] : '\0';
    const std::vector<int> p = numbers(params);
    const auto arg = [&](std::size_t k, int dflt) {
      return k < p.size() && p[k] != 0 ? p[k] : dflt;
    };
    if (final == 'H') {
      y_ = arg(0, 1);
      x_ = arg(1, 1);
    } else if (final == 'C') {
      x_ = std::min(screen_columns, x_ + arg(0, 1));
    } else if (final == 'D') {
      x_ = std::max(1, std::min(screen_columns, x_) - arg(0, 1));
    } else if (final == 'm') {
      sgr(p);
    } else if (final == 'J' && params == "2") {
      cells_.fill(blank());
      if (wrap_ == Wrap::immediate) x_ = y_ = 1;
    } else if (final == 'K' && params.empty()) {
      x_ = std::min(screen_columns, x_);
      for (int x = x_; x <= screen_columns; ++x) cells_[cell_index(x, y_)] = blank();
    } else if (final == '@') {
      x_ = std::min(screen_columns, x_);
      const int n = std::min(arg(0, 1), screen_columns - x_ + 1);
      for (int x = screen_columns; x >= x_ + n; --x)
        cells_[cell_index(x, y_)] = cells_[cell_index(x - n, y_)];
      for (int x = x_; x < x_ + n; ++x) cells_[cell_index(x, y_)] = blank();
    }
    return j + 1;
  }

  // OSC 4 ; entry ; rgb:rr/gg/bb [; entry ; ...] BEL
  std::size_t osc(std::string_view s, std::size_t i) {
    const std::size_t end = s.find('\a', i);
    const std::string body(s.substr(i + 2, end - i - 2));
    if (body.rfind("4;", 0) == 0) {
      std::size_t at = 2;
      while (at < body.size()) {
        const std::size_t semi = body.find(';', at);
        const int entry = std::stoi(body.substr(at, semi - at));
        const std::string colour = body.substr(semi + 1, 12);  // rgb:rr/gg/bb
        const auto hex = [&](std::size_t k) {
          return static_cast<std::uint8_t>(std::stoi(colour.substr(k, 2), nullptr, 16));
        };
        palette_[entry & 0x0F] = Rgb{hex(4), hex(7), hex(10)};
        at = semi + 1 + 12 + 1;
      }
    }
    return end == std::string_view::npos ? s.size() : end + 1;
  }

  static std::vector<int> numbers(const std::string& params) {
    std::vector<int> out{0};
    for (char c : params) {
      if (c == ';')
        out.push_back(0);
      else if (std::isdigit(static_cast<unsigned char>(c)))
        out.back() = out.back() * 10 + (c - '0');
    }
    return out;
  }

  void sgr(const std::vector<int>& p) {
    for (std::size_t k = 0; k < p.size(); ++k) {
      const int v = p[k];
      if (v == 0) {
        fg_ = 7, bg_ = 0, blink_ = false, bold_ = false;
      } else if (v == 1 || v == 22) {
        bold_ = v == 1;
      } else if (v == 5 || v == 25) {
        blink_ = v == 5;
      } else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
        const auto c = static_cast<TerminalColour>(p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4]);
        (v == 38 ? fg_ : bg_) = c;
        k += 4;
      } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
        (v == 38 ? fg_ : bg_) = static_cast<TerminalColour>(p[k + 2]);
        k += 2;
      } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
        fg_ = static_cast<TerminalColour>(v < 90 ? v - 30 : v - 82);
      } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
        bg_ = static_cast<TerminalColour>(v < 100 ? v - 40 : v - 92);
      }
    }
  }

  ShownCell blank() const { return ShownCell{" ", fg_, bg_, false}; }

  void line_feed() {
    if (y_ < screen_rows) {
      ++y_;
      return;
    }
    ++scrolls_;
    std::copy(cells_.begin() + screen_columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - screen_columns, cells_.end(), blank());
  }

  void put(std::string glyph) {
    if (x_ > screen_columns) {  // the wrap waited for this glyph
      x_ = 1;
      line_feed();
    }
    // Bold makes the eight dark colours bright, as on a board's terminal.
    const TerminalColour fg = bold_ && fg_ < 8 ? fg_ + 8 : fg_;
    cells_[cell_index(x_, y_)] = ShownCell{std::move(glyph), fg, bg_, blink_};
    ++x_;
    if (wrap_ == Wrap::immediate && x_ > screen_columns) {
      x_ = 1;
      line_feed();
    }
  }

  bool utf8_;
  Wrap wrap_;
  int scrolls_ = 0;
  bool bold_ = false;
  std::array<ShownCell, screen_columns * screen_rows> cells_{};
  std::array<Rgb, 16> palette_{};
  int x_ = 1;
  int y_ = 1;
  TerminalColour fg_ = 7;
  TerminalColour bg_ = 0;
  bool blink_ = false;
};
