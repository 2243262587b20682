// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/menu.h"

#include <cstdint>

#include "console/conio.h"
#include "console/console.h"
#include "show/colours.h"
#include "show/keycodes.h"

// Draws the trade menu and moves its highlight. The item texts, their row and the value selectapp
// returns all hang on one index, so reordering the items changes what callers receive. drawmenu
// must come first, since selectapp redraws only single items.
const char choices[][choice_slot] = {
    "[..EyE am a ANSI artist!..]", "[..EyE am a VGA  artist!..]", "[.. EyE do CODER stuff! ..]",
    "[..  EyE write MUSIC!   ..]", "[..    EyE am done!     ..]",
};
int numchoices = 4;

namespace {

constexpr int menu_column = 28;
constexpr int first_item_row = 16;
// Full block, 25 upper (top) or lower (bottom) half blocks, full block: 27 columns.
constexpr char box_top[] =
    "\xDB\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
    "\xDF\xDF\xDF\xDB";
constexpr char box_bottom[] =
    "\xDB\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"
    "\xDC\xDC\xDC\xDB";
static_assert(sizeof box_top - 1 == 27 && sizeof box_bottom - 1 == 27);

// Draws in the current colour: the caller sets white for the highlight or light grey to remove it.
void drawitem(int index) {
  gotoxy(menu_column, first_item_row + index);
  cprintf("%s", choices[index]);
}

}  // namespace

void drawmenu() {
  color(dark_grey, black);
  gotoxy(menu_column, first_item_row - 1);
  cprintf("%s", box_top);
  // With numchoices at 4 the items take rows 16 to 20 and this edge row 21.
  gotoxy(menu_column, first_item_row + numchoices + 1);
  cprintf("%s", box_bottom);
  color(light_grey, black);
  for (int i = 0; i <= numchoices; ++i) {
    gotoxy(menu_column, first_item_row + i);
    cputs(choices[i]);
  }
}

int selectapp() {
  console::enter(Scene::menu);
  _setcursortype(_NOCURSOR);
  std::int16_t curchoice = 0;
  std::int16_t key = 0;
  color(white, black);
  for (;;) {
    // key starts at 0, so the first pass draws the highlight before any key is read.
    if (static_cast<std::uint16_t>(key) == key_enter) {
      _setcursortype(_NORMALCURSOR);
      return curchoice;
    }
    drawitem(curchoice);
    while (bioskey(_KEYBRD_READY) == 0) {
    }
    key = static_cast<std::int16_t>(bioskey(_KEYBRD_READ));
    const auto code = static_cast<std::uint16_t>(key);
    if (code == key_up || code == key_down) {
      color(light_grey, black);
      // The old item must be redrawn in grey before curchoice changes, or two items would stay
      // white.
      drawitem(curchoice);
      // Up from item 0 gives -1 and wraps to 4.
      if (code == key_up && --curchoice < 0) curchoice = static_cast<std::int16_t>(numchoices);
      if (code == key_down && ++curchoice > numchoices) curchoice = 0;
      color(white, black);
    }
  }
}
