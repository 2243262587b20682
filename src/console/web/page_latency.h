// SPDX-License-Identifier: GPL-2.0-or-later
// How late the page shows and plays what its session made: every frame at the session time
// it bears, and every write to the FM chip at its sample, this long after. The session tells
// the tune ahead and sends each frame as it comes: all of it is for a message to cross a
// slow link, within the 150 ms the eye and ear allow.
#pragma once

#include <chrono>

namespace web {

inline constexpr std::chrono::milliseconds page_latency{150};

}  // namespace web
