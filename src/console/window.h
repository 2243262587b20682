// The window as the program's screen and keyboard.
#pragma once

#include "console/window_backend.h"

// Opens the window for the rest of the run and makes it the active console. SIGINT, SIGTERM,
// SIGHUP, SIGQUIT and closing the window end the run with 128 + the signal's number (SIGHUP
// for the close). When no window can be opened (no display), prints one line on stderr and
// exits with status 1 before it touches anything.
void open_window_console(const WindowSettings& settings);
