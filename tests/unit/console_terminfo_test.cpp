// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "console/terminal/terminal_colour.h"
#include "console/terminal/terminfo_caps.h"

namespace {

// COLORTERM decides first, and only truecolor or 24bit count there: with 24bit even a vt100
// without an entry gets truecolor. Any other value falls through to the terminfo count, and the
// name is read only when that count is -1.
TEST(TerminalColour, ModeComesFromColortermThenTerminfoThenTheName) {
  struct Case {
    const char* colorterm;
    const char* term;
    // -1 when terminfo gives no count.
    int terminfo_colours;
    ColourMode mode;
  };
  // The count rounds down to a mode the code can draw: 88 colours are too few for palette256 and
  // give ansi16, 256 give palette256, 1 << 24 gives truecolor.
  const Case cases[] = {
      {"truecolor", "xterm", 8, ColourMode::truecolor},
      {"24bit", "vt100", -1, ColourMode::truecolor},
      {"yes", "xterm", 8, ColourMode::ansi16},  // says nothing of depth
      {nullptr, "xterm", 8, ColourMode::ansi16},
      {nullptr, "xterm-16color", 16, ColourMode::ansi16},
      {nullptr, "xterm-88color", 88, ColourMode::ansi16},
      {nullptr, "xterm-256color", 256, ColourMode::palette256},
      {nullptr, "xterm-direct", 1 << 24, ColourMode::truecolor},
      // The entry counts, not the name.
      {nullptr, "screen-256color-lite", 8, ColourMode::ansi16},
      // No entry: the name is all there is.
      {nullptr, "tmux-256color", -1, ColourMode::palette256},
      {nullptr, "foot-direct", -1, ColourMode::truecolor},
      {nullptr, "vt100", -1, ColourMode::ansi16},
      {nullptr, nullptr, -1, ColourMode::ansi16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(colour_mode_from(c.colorterm, c.term, c.terminfo_colours), c.mode)
        << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-") << " "
        << c.terminfo_colours;
}

// The entries every Debian system carries (ncurses-base).
TEST(Terminfo, CapsComeFromTheDatabase) {
  const TerminfoCaps xterm = terminfo_caps("xterm");
  EXPECT_TRUE(xterm.known && xterm.cursor_addressing);
  EXPECT_EQ(xterm.colours, 8);
  EXPECT_EQ(terminfo_caps("xterm-256color").colours, 256);
  const TerminfoCaps dumb = terminfo_caps("dumb");
  EXPECT_TRUE(dumb.known);
  EXPECT_FALSE(dumb.cursor_addressing);
  // An entry can be known and still carry no colour count, so -1 alone does not mean the entry is
  // absent.
  EXPECT_EQ(dumb.colours, -1);
  // A name without an entry, an empty one and a null one all come back as not known, with no
  // crash.
  EXPECT_FALSE(terminfo_caps("no-such-terminal-type").known);
  EXPECT_FALSE(terminfo_caps("").known);
  EXPECT_FALSE(terminfo_caps(nullptr).known);
}

TEST(Terminfo, OnlyATerminalThatCannotAddressTheCursorIsRefused) {
  // Built by hand, so the verdicts below do not hang on the installed database.
  const TerminfoCaps usable{true, true, 8};
  const TerminfoCaps no_cup{true, false, -1};
  const TerminfoCaps unknown{};
  EXPECT_TRUE(check_terminal_type("xterm", usable).ok());
  const Result<void> glass = check_terminal_type("glass", no_cup);
  EXPECT_FALSE(glass.ok());
  // The whole text is compared, so a change of wording must be made here too.
  EXPECT_EQ(glass.why(), "TERM=glass cannot show the screen: it has no cursor addressing");
  EXPECT_FALSE(check_terminal_type("dumb", unknown).ok());  // even without its entry
  // A missing entry is no proof of a missing ability, so an unfamiliar or unset TERM passes.
  EXPECT_TRUE(check_terminal_type("kitty-new", unknown).ok());
  EXPECT_TRUE(check_terminal_type(nullptr, unknown).ok());
}

}  // namespace
