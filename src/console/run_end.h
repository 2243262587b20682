// SPDX-License-Identifier: GPL-2.0-or-later
// How a run ends: the program's own way (its farewell), or from outside.
#pragma once

enum class RunEnd {
  done,     // the farewell, or an answer file that could not be saved
  hang_up,  // the terminal or the caller's connection went away (or SIGHUP)
  time,     // a door caller's minutes ran out
  idle,     // no key for the idle limit
  signal,   // another signal ended it
};
