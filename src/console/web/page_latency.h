// SPDX-License-Identifier: GPL-2.0-or-later
// How late the page shows and plays what its session made: every frame at the session time
// it bears, and every write to the FM chip at its sample, this long after. The session sends
// the tune and a fade's frames ahead of their time; a frame it makes waits at most 55 ms to
// go with others. The rest is enough for a message to cross a slow link, within the 150 ms
// the eye and ear allow.
#pragma once

#include <chrono>

namespace web {

inline constexpr std::chrono::milliseconds page_latency{150};

}  // namespace web
