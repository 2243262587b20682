// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/colours.h"

#include "console/conio.h"

// Sets both colours every time, so neither lingers from earlier output.
void color(int text, int back) {
  textcolor(text);
  textbackground(back);
}
