// SPDX-License-Identifier: GPL-2.0-or-later
// The one active console: its machine state, the pacing of its waits and the backend that
// shows it. The conio calls
// and the VGA primitives work on it.
#pragma once

#include <cstdint>

#include "console/backend.h"
#include "console/machine.h"
#include "console/pacing.h"

namespace console {

// Makes `backend` show a freshly powered-on machine, its pacing fresh too. The backend must outlive
// its use.
void attach(Backend& backend);
void detach();

Machine& machine();
Pacing& pacing();
Backend& backend();

// Marks the screen changed, so the next present redraws.
void touch();

// Shows the screen and waits until the given time, keeping every key that arrives.
void wait_until(std::int64_t deadline_us);
// Shows the screen and waits until a key is queued.
void wait_for_key();

// The show has come to `s`: tells the backend.
void enter(Scene s);

}  // namespace console
