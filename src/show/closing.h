// SPDX-License-Identifier: GPL-2.0-or-later
// The last two screens: the instructions after a form, and the farewell.
#pragma once

// Sweeps in what to do with the answer file, over the background screen, then waits for a
// key.
void doinst();
// Fades out the tune and the screen, types the title and credit, stops the tune and ends
// the run with `status` (0 unless the answers could not be saved): it throws RunEnded for
// main's teardown. Never returns.
[[noreturn]] void dofancygetout(int status = 0);
