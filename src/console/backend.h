// SPDX-License-Identifier: GPL-2.0-or-later
// What shows the machine and feeds it keys and time: the terminal, the window, or the
// virtual backend of the tests. A backend sees the machine only where the program waits:
// what changed shows at the next present, and every wait arrives as a deadline.
#pragma once

#include <cstdint>

#include "console/scene.h"

struct Machine;

class Backend {
 public:
  virtual ~Backend() = default;

  // Microseconds on the backend's clock.
  virtual std::int64_t now_us() = 0;
  // Shows the machine's screen; called at every wait.
  virtual void present(const Machine& m) = 0;
  // Waits until deadline_us or until a key has arrived, whichever comes first, putting
  // arrived keys at the end of m.keys. May return early; callers loop.
  virtual void wait_input(Machine& m, std::int64_t deadline_us) = 0;
  virtual void beep() = 0;
  // The program has asked for a key and none is queued: from now until one comes, the user
  // keeps it waiting (a run's idle time is counted only from here).
  virtual void waiting_for_key() {}
  // The show has come to `scene`, before it draws any of it.
  virtual void scene(Scene) {}
};
