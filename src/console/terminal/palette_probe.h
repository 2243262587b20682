// SPDX-License-Identifier: GPL-2.0-or-later
// Whether the terminal takes palette changes (OSC 4), asked of the terminal itself: the
// fade can then move the terminal's palette, as the VGA moves its DAC, instead of sending
// every coloured cell again at every step.
#pragma once

#include <string>

// Asks for the colour of palette entry 1 (OSC 4 query), followed by a request for the
// terminal's attributes (DA1), which nearly every terminal answers: a terminal that
// answers DA1 alone has said no without making the program wait. True when the colour
// came; false when it did not, or nothing came within a fifth of a second. Keys typed
// meanwhile are appended to `typed`. `in_fd` must be in raw mode.
bool terminal_takes_palette(int in_fd, int out_fd, std::string& typed);
