#include "console/frame_renderer.h"

#include <optional>

#include "console/attribute.h"
#include "console/cp437.h"

namespace {

Rgb rgb_of(const Dac& dac, int colour) {
  const DacEntry& e = dac[dac_index_of_colour(colour)];
  return Rgb{dac_to_8bit(e.red), dac_to_8bit(e.green), dac_to_8bit(e.blue)};
}

void append_position(int x, int y, std::string& out) {
  out += "\x1b[";
  out += std::to_string(y);
  out += ';';
  out += std::to_string(x);
  out += 'H';
}

}  // namespace

void FrameRenderer::invalidate() {
  front_.fill(Look{});
  sgr_ = Sgr{};
  out_x_ = out_y_ = 0;
  cursor_state_ = -1;
  cleared_ = false;
}

FrameRenderer::Look FrameRenderer::look_of(const Machine& m, Cell c) const {
  Look l{c.ch, rgb_of(m.dac, attribute::foreground(c.attr)),
         rgb_of(m.dac, attribute::background(c.attr)), attribute::blink(c.attr), true};
  if (mode_ == ColourMode::bbs16) {
    // A board's caller sees only 16 colours: a DAC step that leaves a cell's colours nearest
    // the same ones changes nothing he could see, and sends nothing over his line.
    l.fg = bbs_shown(l.fg, false);
    l.bg = bbs_shown(l.bg, true);
  }
  return l;
}

bool FrameRenderer::looks_alike(const Look& a, const Look& b) {
  if (!a.known || !b.known || !(a.bg == b.bg)) return false;
  if (cp437::is_blank(a.ch) && cp437::is_blank(b.ch))
    return true;  // every blank glyph shows the same
  return a.ch == b.ch && a.fg == b.fg && a.blink == b.blink;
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
  if (!sgr_.known || !(sgr_.fg == l.fg)) out += sgr_colour(mode_, l.fg, false) + ';';
  if (!sgr_.known || !(sgr_.bg == l.bg)) out += sgr_colour(mode_, l.bg, true) + ';';
  out.back() = 'm';
  sgr_ = Sgr{l.fg, l.bg, l.blink, true};
}

bool FrameRenderer::erase_to_blank(const Machine& m, std::string& out) {
  // The colour to erase in: that of the first blank the frame changes.
  std::optional<Look> blank;
  for (int i = 0; i < screen_columns * screen_rows && !blank; ++i) {
    const Look want = look_of(m, m.video[i]);
    if (cp437::is_blank(want.ch) && !looks_alike(front_[i], want)) blank = want;
  }
  if (!blank) return false;
  // Every other cell must be blank in that colour too, or be written by this frame anyway.
  for (int i = 0; i < screen_columns * screen_rows; ++i) {
    const Look want = look_of(m, m.video[i]);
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
  // The erased cells show their blanks; the rest are unknown now, so the frame writes them.
  for (int i = 0; i < screen_columns * screen_rows; ++i) {
    const Look want = look_of(m, m.video[i]);
    front_[i] = cp437::is_blank(want.ch) && want.bg == blank->bg ? want : Look{};
  }
  return true;
}

void FrameRenderer::render(const Machine& m, std::string& out) {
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
      const Look want = look_of(m, m.video[i]);
      if (looks_alike(front_[i], want)) continue;
      if (out_x_ != x || out_y_ != y) append_position(x, y, out);
      Look sent = want;
      if (cp437::is_blank(want.ch) && sgr_.known) {
        // Whatever text colour is current serves a blank: no SGR just for it.
        sent.fg = sgr_.fg;
        sent.blink = sgr_.blink;
      }
      append_sgr(sent, out);
      append_glyph(want.ch, out);
      front_[i] = want;
      // After the last column the terminal's cursor waits to wrap: position it anew.
      out_x_ = (x < screen_columns) ? x + 1 : 0;
      out_y_ = (x < screen_columns) ? y : 0;
    }
  }
  const bool show = m.cursor_type != CursorType::hidden;
  if (show) {
    const int x = m.window.left + m.cursor_x - 1, y = m.window.top + m.cursor_y - 1;
    if (out_x_ != x || out_y_ != y) append_position(x, y, out);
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
