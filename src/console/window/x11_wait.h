// SPDX-License-Identifier: GPL-2.0-or-later
// The window on an X server, beneath SDL: the wait on the display's connection, Xlib's
// handlers, and the window's size as the server has it. Nothing else in the program
// includes Xlib, and this is built only where CMake found it (x11_built); elsewhere, and on
// every other video driver (Wayland), SDL's own wait serves.
//
// SDL's wait is woken by an event sent to the server over a second connection: one that can
// be the first to find the server gone, where Xlib ends the process with status 1. This wait
// polls the display's connection beside an eventfd of its own instead, and never uses SDL's
// second connection; a server that goes away ends the run as a hang-up.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>

#include "console/window/window_wait.h"

// Whether this build has the window's side of X (CMake's KYX_WINDOW_X11).
inline constexpr bool x11_built = KYX_WINDOW_X11;

// Before the video system starts: a request the server refuses no longer ends the process,
// as Xlib's default does. The video system keeps the handler it finds, passes failures on to
// it, and puts it back before it closes its connections.
void x11_ignore_refused_requests();

// Once `window` has opened: on SDL's x11 driver, a server that goes away calls `lost`, on the
// thread whose call found it gone, and Xlib ends no process. On any other driver, nothing.
void x11_report_display_loss(SDL_Window* window, void (*lost)());

// The wait on the display's connection for `window` on SDL's x11 driver, or nullptr (another
// driver, or no eventfd). Once `display_lost` is true it no longer talks to the server.
std::unique_ptr<WindowWait> open_x11_wait(SDL_Window* window,
                                          const std::atomic<bool>& display_lost);

// Sets `w` and `h` to the size `window` has on the X server and answers true; on any other
// driver, or when the server does not say, leaves them and answers false. Full screen asks
// the window manager, and where there is none the window stays as it was while SDL answers
// the screen's size, even after it asked for the window back: the server knows better.
bool x11_window_size(SDL_Window* window, int& w, int& h);
