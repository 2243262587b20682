// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/statusbar.h"

#include "console/conio.h"
#include "show/colours.h"

namespace {
// 79 characters: ending in column 79 keeps the bottom row from scrolling.
constexpr char status_text[] =
    "    KyX Application Generator   | 57600 8N1 COM 2|   ANSI-BBS   |         v 1.2";
static_assert(sizeof status_text - 1 == 79);
}  // namespace

void statusbar() {
  color(yellow, blue);
  gotoxy(1, 25);
  cprintf(status_text);
  gotoxy(1, 1);
}
