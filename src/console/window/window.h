// SPDX-License-Identifier: GPL-2.0-or-later
// The window as the program's screen and keyboard.
#pragma once

#include <memory>

#include "console/open_console.h"

// How the window shows the picture; the command line decides.
struct WindowSettings {
  int scale{0};        // the window's pixels per VGA pixel; 0: the largest that fits
  bool aspect{false};  // stretch to 4:3, the shape a CRT gave the picture
  int bell_fd{-1};     // where a beep rings the terminal's bell, or -1 for none
};

// The largest scale the command line may ask for: 16 times 720 x 400 is a wall already.
inline constexpr int max_window_scale = 16;

// Opens the window for the run and makes it the active console. A signal that ends the run
// ends it with 128 + its number; closing the window, or a display that goes away, is a
// hang-up (129). When no window can be opened (no display), prints one line on stderr and
// throws a refusal with status 1 before it touches anything.
std::unique_ptr<OpenConsole> open_window_console(const WindowSettings& settings = {});
