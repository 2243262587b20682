// SPDX-License-Identifier: GPL-2.0-or-later
// A backend opened for the run and made the active console: the terminal, a caller's
// connection or the window. main owns it from the start of the run to its end, and giving it
// back is one step of the run's teardown.
#pragma once

#include <cstdint>
#include <optional>

#include "console/run_end.h"

class OpenConsole {
 public:
  virtual ~OpenConsole() = default;

  // Ends the run, as a hang-up does, once `run_ms` have passed since the console opened, or
  // once no key has come for `idle_ms`; nothing: no such limit. Only a terminal
  // or a caller's connection has limits.
  virtual void limit(std::optional<std::int64_t> /*run_ms*/,
                     std::optional<std::int64_t> /*idle_ms*/) {}
  // The run is over and its last screen is to stay (RunEnded::last_screen): a console that
  // has no prompt to keep it above waits until the user is done with it. May throw RunEnded,
  // when a signal comes first. Others: nothing.
  virtual void hold_last_screen() {}
  // Gives the screen and keyboard back as they were found, the last screen kept, and
  // detaches the console. `end`: how the run ended.
  virtual void give_back(const RunEnded& end) = 0;
};
