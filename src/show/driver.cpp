// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/driver.h"

#include "console/conio.h"
#include "console/run_end.h"
#include "hsc/hsc.h"
#include "show/closing.h"
#include "show/colours.h"
#include "show/forms.h"
#include "show/intro.h"
#include "show/menu.h"
#include "show/statusbar.h"

namespace {
// What the answers of a form that could not save them leave as the exit status.
constexpr int unsaved_status = 1;
}  // namespace

void runapplication() {
  color(light_grey, black);
  clrscr();
  startdatunes();
  // Without an FM card the run ends here, on the blank screen, as the program's own end.
  if (use_adlib == 0) throw finished(0);
  statusbar();
  window(1, 1, 80, 24);
  dialandconnect();
  bool saved = true;
  switch (selectapp()) {
    case 0:
      saved = ansi();
      break;
    case 1:
      saved = vga();
      break;
    case 2:
      saved = coder();
      break;
    case 3:
      saved = music();
      break;
    default:
      dofancygetout();
  }
  if (saved) doinst();
  dofancygetout(saved ? 0 : unsaved_status);
}
