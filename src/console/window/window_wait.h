// SPDX-License-Identifier: GPL-2.0-or-later
// How the window waits for SDL's next event, and how the signals' receiver ends that wait
// from its own thread. SDL's own wait serves wherever the window runs, but on an X server
// when this build has Xlib: there the wait is on the display's connection (x11_wait.h).
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>

class WindowWait {
 public:
  virtual ~WindowWait() = default;
  // Answers SDL's next event in `e`: one that has come already, else the first within `ms`.
  // False when none came in that time, or wake() came first.
  virtual bool next_event(SDL_Event& e, int ms) = 0;
  // Ends the wait under way, or the next one. Safe from any thread.
  virtual void wake() = 0;
};

// The wait for `window`, once the video system runs. `display_lost` turns true when the
// display has gone away; from then on nothing may talk to it.
std::unique_ptr<WindowWait> open_window_wait(SDL_Window* window,
                                             const std::atomic<bool>& display_lost);
