// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/frame_renderer.h"

#include <array>
#include <optional>
#include <utility>

#include "console/attribute.h"
#include "console/cp437.h"

namespace {

Rgb rgb_of(const Dac& dac, int colour) {
  const DacEntry& e = dac[dac_index_of_colour(colour)];
  return Rgb{dac_to_8bit(e.red), dac_to_8bit(e.green), dac_to_8bit(e.blue)};
}

std::string position(int x, int y) {
  return "\x1b[" + std::to_string(y) + ';' + std::to_string(x) + 'H';
}

// The terminal's palette entry that shows each text colour: the SGR colour of the same
// name (the PC counts blue, green, red where SGR counts red, green, blue), so that the
// screen looks right in the terminal's own colours too.
constexpr std::array<int, 16> palette_entry_of_colour{0, 4,  2,  6,  1, 5,  3,  7,
                                                      8, 12, 10, 14, 9, 13, 11, 15};

char hex_digit(int v) {
  return "0123456789abcdef"[v & 0x0F];
}

// One palette entry of an OSC 4, as ";entry;rgb:rr/gg/bb".
void append_palette_entry(int entry, Rgb c, std::string& out) {
  out += ';';
  out += std::to_string(entry);
  out += ";rgb:";
  for (std::uint8_t v : {c.r, c.g, c.b}) {
    out += hex_digit(v >> 4);
    out += hex_digit(v);
    out += '/';
  }
  out.pop_back();
}

// CUF: n columns right, along the row.
std::string forward(int n) {
  return n == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(n) + 'C';
}

}  // namespace

void FrameRenderer::invalidate() {
  front_.fill(Look{});
  sgr_ = Sgr{};
  out_x_ = out_y_ = 0;
  after_full_row_ = false;
  cursor_state_ = -1;
  cleared_ = false;
}

void FrameRenderer::update_colours(const Machine& m, std::string& out) {
  if (!terminal_palette_) {
    // A board's caller, like any terminal of few colours, sees a DAC step only where it
    // moves a colour to another of the terminal's own: nothing else goes over the line.
    for (int c = 0; c < 16; ++c) {
      text_colours_[c] = terminal_colour(mode_, rgb_of(m.dac, c), false);
      background_colours_[c] = terminal_colour(mode_, rgb_of(m.dac, c), true);
    }
    return;
  }
  // Only the entries that something on the screen shows: the others are set once they
  // come into use.
  std::array<bool, 16> shown{};
  for (const Cell& cell : m.video) {
    shown[attribute::background(cell.attr)] = true;
    if (!cp437::is_blank(cell.ch)) shown[attribute::foreground(cell.attr)] = true;
  }
  std::string entries;
  for (int c = 0; c < 16; ++c) {
    text_colours_[c] = background_colours_[c] =
        static_cast<TerminalColour>(palette_entry_of_colour[c]);
    const Rgb rgb = rgb_of(m.dac, c);
    if (!shown[c] || (palette_known_[c] && rgb == palette_shown_[c])) continue;
    append_palette_entry(palette_entry_of_colour[c], rgb, entries);
    palette_shown_[c] = rgb;
    palette_known_[c] = true;
  }
  if (!entries.empty()) out += "\x1b]4" + entries + '\a';
}

FrameRenderer::Look FrameRenderer::look_of(Cell c) const {
  return Look{c.ch, text_colours_[attribute::foreground(c.attr)],
              background_colours_[attribute::background(c.attr)], attribute::blink(c.attr), true};
}

bool FrameRenderer::looks_alike(const Look& a, const Look& b) {
  if (!a.known || !b.known || a.bg != b.bg) return false;
  if (cp437::is_blank(a.ch) && cp437::is_blank(b.ch))
    return true;  // every blank glyph shows the same
  return a.ch == b.ch && a.fg == b.fg && a.blink == b.blink;
}

bool FrameRenderer::shown_in_current_sgr(const Look& l) const {
  if (!l.known || !sgr_.known || l.bg != sgr_.bg) return false;
  return cp437::is_blank(l.ch) || (l.fg == sgr_.fg && l.blink == sgr_.blink);
}

void FrameRenderer::append_glyph(std::uint8_t ch, std::string& out) const {
  if (utf8_) {
    char bytes[4];
    out.append(bytes, cp437::to_utf8(ch, bytes));
  } else {
    // Raw code page 437; the control range would act rather than show.
    out += (ch < 0x20 || ch == 0x7F) ? ' ' : static_cast<char>(ch);
  }
}

void FrameRenderer::append_sgr(const Look& l, std::string& out) {
  if (sgr_.known && sgr_.fg == l.fg && sgr_.bg == l.bg && sgr_.blink == l.blink) return;
  if (mode_ == ColourMode::bbs16) {
    // A board's terminal may know no code that takes back bold or blink alone: every change
    // starts from a reset.
    out += "\x1b[" + bbs_sgr(l.fg, l.bg, l.blink) + 'm';
    sgr_ = Sgr{l.fg, l.bg, l.blink, true};
    return;
  }
  out += "\x1b[";
  if (!sgr_.known || sgr_.blink != l.blink) out += l.blink ? "5;" : "25;";
  // On the terminal's palette the colours are its 16 indexed ones.
  const ColourMode mode = terminal_palette_ ? ColourMode::ansi16 : mode_;
  if (!sgr_.known || sgr_.fg != l.fg) out += sgr_colour(mode, l.fg, false) + ';';
  if (!sgr_.known || sgr_.bg != l.bg) out += sgr_colour(mode, l.bg, true) + ';';
  out.back() = 'm';
  sgr_ = Sgr{l.fg, l.bg, l.blink, true};
}

bool FrameRenderer::erase_to_blank(const Machine& m, std::string& out) {
  // The colour to erase in: that of the first blank the frame changes.
  std::optional<Look> blank;
  for (int i = 0; i < screen_columns * screen_rows && !blank; ++i) {
    const Look want = look_of(m.video[i]);
    if (cp437::is_blank(want.ch) && !looks_alike(front_[i], want)) blank = want;
  }
  if (!blank) return false;
  // Every other cell must be blank in that colour too, or be written by this frame anyway.
  for (int i = 0; i < screen_columns * screen_rows; ++i) {
    const Look want = look_of(m.video[i]);
    const bool erased = cp437::is_blank(want.ch) && want.bg == blank->bg;
    if (!erased && looks_alike(front_[i], want)) return false;
  }
  Look sent = *blank;
  if (sgr_.known) {
    sent.fg = sgr_.fg;
    sent.blink = sgr_.blink;
  }
  append_sgr(sent, out);
  out += "\x1b[2J";
  // ANSI.SYS and CTerm take the cursor home with the erase, VT terminals leave it.
  if (either_wrap_) {
    out_x_ = out_y_ = 0;
    after_full_row_ = false;
  }
  // The erased cells show their blanks; the rest are unknown now, so the frame writes them.
  for (int i = 0; i < screen_columns * screen_rows; ++i) {
    const Look want = look_of(m.video[i]);
    front_[i] = cp437::is_blank(want.ch) && want.bg == blank->bg ? want : Look{};
  }
  return true;
}

// The shortest way along row y from column `from` to column x (from < x): a move forward,
// or writing the cells in between again where they already show what they must in the
// current colours.
std::string FrameRenderer::along_row(int from, int x, int y) const {
  std::string best = forward(x - from);
  std::string again;
  for (int i = from; i < x && again.size() < best.size(); ++i) {
    const Look& shown = front_[cell_index(i, y)];
    if (!shown_in_current_sgr(shown)) return best;
    append_glyph(shown.ch, again);
  }
  return again.size() < best.size() ? again : best;
}

// From where the terminal writes next to (x, y), the shortest way: an absolute position,
// along the row, or to the start of the next row (CR LF) and along that one. After a full
// row, a terminal that wraps at once stands on the next row and one that waits stands on
// this one: only a glyph at the start of the next row, or an absolute position, serves both.
void FrameRenderer::move_to(int x, int y, std::string& out, bool glyph_next) {
  if (out_x_ == x && out_y_ == y) return;
  if (after_full_row_ && glyph_next && x == 1 && y == out_y_ + 1) return;
  std::string best = position(x, y);
  if (out_y_ == y && out_x_ != 0 && out_x_ < x) {
    if (std::string a = along_row(out_x_, x, y); a.size() < best.size()) best = std::move(a);
  }
  if (out_y_ != 0 && y == out_y_ + 1 && (out_x_ != 0 || !either_wrap_)) {
    std::string down = "\r\n";
    if (x > 1) down += along_row(1, x, y);
    if (down.size() < best.size()) best = std::move(down);
  }
  out += best;
  after_full_row_ = false;
}

void FrameRenderer::append_sgr_for(const Look& want, std::string& out) {
  Look sent = want;
  if (cp437::is_blank(want.ch) && sgr_.known) {
    // Whatever text colour is current serves a blank: no SGR just for it.
    sent.fg = sgr_.fg;
    sent.blink = sgr_.blink;
  }
  append_sgr(sent, out);
}

void FrameRenderer::draw_bottom_right(const Machine& m, const Look& want, std::string& out) {
  constexpr int x = screen_columns, y = screen_rows;
  if (cp437::is_blank(want.ch)) {
    move_to(x, y, out, false);
    append_sgr_for(want, out);
    out += "\x1b[K";  // EL: erased in the current background
  } else {
    // The glyph is written in the column to its left, then pushed into place by a blank
    // inserted before it (ICH), and the left cell is written again.
    const int left = cell_index(x - 1, y);
    const Look beside = look_of(m.video[left]);
    move_to(x - 1, y, out, false);
    append_sgr_for(want, out);
    append_glyph(want.ch, out);
    out += "\x1b[D\x1b[@";
    append_sgr_for(beside, out);
    append_glyph(beside.ch, out);
    front_[left] = beside;
  }
  front_[cell_index(x, y)] = want;
  out_x_ = x;
  out_y_ = y;
}

void FrameRenderer::render(const Machine& m, std::string& out) {
  update_colours(m, out);
  if (!cleared_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    cleared_ = true;
    out_x_ = out_y_ = 1;
  } else {
    // The first frame after a clear writes every cell in its own colours.
    erase_to_blank(m, out);
  }
  for (int y = 1; y <= screen_rows; ++y) {
    for (int x = 1; x <= screen_columns; ++x) {
      const int i = cell_index(x, y);
      const Look want = look_of(m.video[i]);
      if (looks_alike(front_[i], want)) continue;
      if (either_wrap_ && x == screen_columns && y == screen_rows) {
        draw_bottom_right(m, want, out);
        continue;
      }
      move_to(x, y, out, true);
      append_sgr_for(want, out);
      append_glyph(want.ch, out);
      front_[i] = want;
      // After the last column the terminal's cursor waits to wrap (or, in a wider terminal,
      // stands beyond the screen), or it has wrapped already: only a position leaves from
      // there, or CR LF where the wrap waits.
      out_x_ = (x < screen_columns) ? x + 1 : 0;
      out_y_ = y;
      after_full_row_ = either_wrap_ && x == screen_columns;
    }
  }
  const bool show = m.cursor_type != CursorType::hidden;
  if (show) {
    const int x = m.window.left + m.cursor_x - 1, y = m.window.top + m.cursor_y - 1;
    move_to(x, y, out, false);
    out_x_ = x;
    out_y_ = y;
  }
  const int state = static_cast<int>(m.cursor_type);
  if (cursor_state_ != state) {
    // The PC's normal cursor is a blinking underline; a solid one is a block.
    if (!show)
      out += "\x1b[?25l";
    else
      out += m.cursor_type == CursorType::solid ? "\x1b[1 q\x1b[?25h" : "\x1b[3 q\x1b[?25h";
    cursor_state_ = state;
  }
}
