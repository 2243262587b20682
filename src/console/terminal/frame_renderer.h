// SPDX-License-Identifier: GPL-2.0-or-later
// Turns the machine's screen into terminal output: a front buffer of what the terminal
// shows, diffed against the screen at every present, so that only cells the terminal would
// show differently are sent (colours compared as the terminal rounds them), and an escape
// sequence goes out only when colour, position or cursor really change, by the shortest
// way the terminal takes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/machine.h"
#include "console/terminal/terminal_colour.h"

class FrameRenderer {
 public:
  FrameRenderer(ColourMode mode, bool utf8) : mode_(mode), utf8_(utf8) {}

  // Forgets what the terminal shows: the next frame clears it and draws every cell. The
  // palette entries set stay set: a repaint does not send them again.
  void invalidate();
  // The terminal has its own palette back (OSC 104): the next frame sets every entry shown.
  void forget_palette() { palette_known_.fill(false); }
  // Glyphs as UTF-8 or as raw code page 437 bytes from now on; the next frame draws anew.
  void set_utf8(bool utf8) {
    utf8_ = utf8;
    invalidate();
  }
  // On the terminal's palette: cells are drawn in the terminal's 16 indexed colours, which
  // become the DAC's own, each set by OSC 4 when the DAC's colour for it changes while the
  // screen shows it (one OSC 4 a frame, for every entry that changed), as the VGA shows its
  // text through the DAC. The fade then sends no cells at all. The next frame draws anew.
  void set_terminal_palette(bool on) {
    terminal_palette_ = on;
    forget_palette();
    invalidate();
  }
  bool terminal_palette() const { return terminal_palette_; }
  // A board's terminal: exactly 80 columns, and it may wrap the moment the last column is
  // written (CTerm, ANSI.SYS) or only at the next character (VT terminals). The frames are
  // drawn so that both show the same screen: no CR LF after a full row, no glyph written into
  // the bottom-right cell (which would scroll the first kind), and no reliance on where an
  // erase of the screen leaves the cursor.
  void set_either_wrap(bool on) {
    either_wrap_ = on;
    invalidate();
  }
  // Appends to `out` the bytes that make the terminal show `m`.
  void render(const Machine& m, std::string& out);

 private:
  struct Look {
    std::uint8_t ch{0};
    TerminalColour fg{};
    TerminalColour bg{};
    bool blink{false};
    bool known{false};
    friend bool operator==(const Look&, const Look&) = default;
  };
  struct Sgr {
    TerminalColour fg{};
    TerminalColour bg{};
    bool blink{false};
    bool known{false};
  };

  Look look_of(Cell c) const;
  // Whether the terminal shows the two alike.
  static bool looks_alike(const Look& a, const Look& b);
  // Whether writing the cell's glyph again in the current SGR shows just what it shows.
  bool shown_in_current_sgr(const Look& l) const;
  void append_glyph(std::uint8_t ch, std::string& out) const;
  void append_sgr(const Look& l, std::string& out);
  // A frame that leaves the screen blank in one colour, but for cells it writes anyway, goes
  // out as one erase of the whole screen in that colour: fewer bytes than blanking cell by
  // cell, and no traces are left of glyphs the terminal drew wider than their cells.
  bool erase_to_blank(const Machine& m, std::string& out);
  std::string along_row(int from, int x, int y) const;
  // `glyph_next`: a glyph is written right after the move, so that a row's wrap may take the
  // terminal there.
  void move_to(int x, int y, std::string& out, bool glyph_next);
  // Draws `want` in the bottom-right cell without writing there: a blank by erasing to the end
  // of the row, a glyph by inserting it from the cell to its left.
  void draw_bottom_right(const Machine& m, const Look& want, std::string& out);
  // Sends the SGR that shows `want`; a blank takes whatever text colour is current.
  void append_sgr_for(const Look& want, std::string& out);
  // This frame's terminal colour of each text colour; on the terminal's palette, the OSC 4
  // for the entries whose colour changed.
  void update_colours(const Machine& m, std::string& out);

  ColourMode mode_;
  bool utf8_;
  bool terminal_palette_{false};
  // The terminal colour of each of the 16 text colours, through the DAC, this frame, as
  // text and as background.
  std::array<TerminalColour, 16> text_colours_{};
  std::array<TerminalColour, 16> background_colours_{};
  // On the terminal's palette: the colour each text colour's entry was last set to.
  std::array<Rgb, 16> palette_shown_{};
  std::array<bool, 16> palette_known_{};
  std::array<Look, screen_columns * screen_rows> front_{};
  Sgr sgr_{};
  // Where the terminal writes next, 1-based; 0: unknown. Only out_x_ is 0 after the last
  // column of row out_y_.
  int out_x_{0};
  int out_y_{0};
  // Either way of wrapping: the last glyph went into the last column of row out_y_ (not the
  // bottom row), so the next glyph written lands at the start of the next row in both.
  bool after_full_row_{false};
  bool either_wrap_{false};
  int cursor_state_{-1};  // the CursorType last sent; -1: unknown
  bool cleared_{false};
};
