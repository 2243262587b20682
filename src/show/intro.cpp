// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/intro.h"

#include "console/conio.h"
#include "console/console.h"
#include "show/colours.h"
#include "show/effects.h"
#include "show/menu.h"
#include "template.h"

namespace {

// Plays the opening as a fixed script that reads no input: dialandconnect prints the modem's
// lines, pauses, draws the top of the background as a logo, types a login, wipes it and ends with
// drawmenu. The text positions are worked out by hand from the prompt lengths.
constexpr char modem_reset[] = "ATZ\n\rOK\n\r";
constexpr char dial_command[] = "atdt 1,5553141592";
constexpr char connect_line[] = "\n\rCONNECT 33600\n\r";
constexpr char user_name[] = "apply";
constexpr char password_mask[] = "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE";
constexpr char prompt_eraser[] = "                   ";
// The eraser's 19 blanks start at column 15 and reach column 33. The longer line, the password,
// ends at 25 + 8 - 1 = 32, so both prompts vanish whole.
static_assert(sizeof modem_reset - 1 == 9 && sizeof dial_command - 1 == 17 &&
              sizeof connect_line - 1 == 17 && sizeof password_mask - 1 == 8 &&
              sizeof prompt_eraser - 1 == 19);

constexpr int logo_rows = 11;

// "Login:" or "Password:": the initial in white, the rest light grey, the colon magenta.
void prompt(int row, char initial, const char* rest) {
  gotoxy(15, row);
  color(white, black);
  putch(initial);
  color(light_grey, black);
  cprintf("%s", rest);
  color(magenta, black);
  putch(':');
}

}  // namespace

void dialandconnect() {
  console::enter(Scene::dialling);
  color(light_grey, black);
  gotoxy(1, 1);
  cprintf("%s", modem_reset);
  type(dial_command);
  delay(1000);
  cprintf("%s", connect_line);
  delay(500);

  clrscr();
  puttext(1, 1, 80, logo_rows, TEMPLATE);
  prompt(18, 'L', "ogin");
  prompt(19, 'P', "assword");
  color(light_grey, black);
  // "Login:" fills columns 15 to 20, so the name starts at 22, after one blank; "Password:" ends
  // at 23, which puts the mask at 25.
  gotoxy(22, 18);
  type(user_name);
  gotoxy(25, 19);
  type(password_mask);
  delay(1000);

  color(dark_grey, black);
  gotoxy(15, 18);
  cputs(prompt_eraser);
  gotoxy(15, 19);
  cputs(prompt_eraser);

  drawmenu();
}
