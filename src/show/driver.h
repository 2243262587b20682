// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The whole run, once, straight through: blank screen, tune, status bar, intro, menu, then
// a form, the instructions and the farewell (or, for the last item, the farewell at once).
// Never returns: the run ends in the farewell, or earlier from outside, by throwing
// RunEnded to main.
[[noreturn]] void runapplication();
