// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/closing.h"

#include "console/conio.h"
#include "console/console.h"
#include "console/run_end.h"
#include "hsc/hsc.h"
#include "palette/palette.h"
#include "show/background.h"
#include "show/colours.h"
#include "show/effects.h"
#include "template.h"

namespace {

// Line 5 names the group's headquarters board and starts the list of senior members, which
// line 6 ends.
constexpr int instruction_lines = 7;
constexpr const char* instructions[instruction_lines] = {
    "Okay, now the application is basically done...It is the file with the",
    "extension <sumthin>.app  Where sumthin is 'vga' 'ansi' 'coder' 'music'",
    "depending on what you do...Just zip that and a couple samples of your",
    "work up in a zip file called <yourname>.zip and upload it to the WHQ",
    "Nebular Outpost or give it to any senior on IRC (Zephyr, Quasar Kid,",
    "Vektor Blue & Astra Nova) or even upload it to any KYX board.  Just",
    "get it to us somehow :)  That's all, later.",
};
// The instructions stand one to a row from here down, in the background's lower area.
constexpr int instructions_column = 7;
constexpr int first_instruction_row = 15;

constexpr char title[] = "KyX Application Generator v1.2";
constexpr char line_break[] = "\n\r";
constexpr char credit[] = "By Dark Phosphor Wraith [KyX SS]";

static_assert(sizeof title - 1 == 30 && sizeof credit - 1 == 32);

// Evaluated at compile time: a changed text, position or template that would cover a drawn cell
// stops the build. The key prompt is checked too, because doinst shows it over the same
// background.
constexpr bool instructions_on_blank_cells() {
  for (int k = 0; k < instruction_lines; ++k)
    if (!on_blank_cells(instructions[k], instructions_column, first_instruction_row + k))
      return false;
  return on_blank_cells(press_a_key, press_a_key_column, press_a_key_row);
}
static_assert(instructions_on_blank_cells(), "the instructions stand on blank cells");

}  // namespace

void doinst() {
  console::enter(Scene::instructions);
  clrscr();
  _setcursortype(_NOCURSOR);
  // Fills rows 1 to 24 only; row 25 lies outside the area and keeps what it shows.
  puttext(1, 1, 80, 24, TEMPLATE);
  for (int k = 0; k < instruction_lines; ++k) {
    gotoxy(instructions_column, first_instruction_row + k);
    fancytype(instructions[k]);
  }
  dofancywait();
  _setcursortype(_NORMALCURSOR);
}

void dofancygetout(int status) {
  console::enter(Scene::farewell);
  unsigned char pal[768];
  fadedatunes();
  // Widens the window to all 25 rows, so that the clrscr below also wipes row 25, which the run's
  // 24-row window leaves out.
  window(1, 1, 80, 25);
  _setcursortype(_NOCURSOR);
  // The palette is saved before the fade darkens it and put back only after clrscr: restored
  // sooner, the old screen would show again; not restored, the farewell would be typed in the
  // dark.
  GetPalette(pal);
  FadeOutPalette(1);
  clrscr();
  SetPalette(pal);
  fancytype(title);
  // fancytype leaves the cursor right after the title, so this goes down a row and back to column
  // 1.
  cputs(line_break);
  fancytype(credit);
  enddatunes();
  _setcursortype(_NORMALCURSOR);
  color(light_grey, black);
  throw farewell_done(status);
}
