// SPDX-License-Identifier: GPL-2.0-or-later
// kyxapp --serve: the program as its own small web server. It only accepts, reads each
// request, answers it or upgrades it, starts a session process for each visitor (as a board
// starts a door node) and reaps them; each session runs the show once, alone.
#pragma once

#include <string>

#include "app/serve_settings.h"

// How a server that has listened may run: its sessions' idle limit and sysop's log.
struct SessionSettings {
  double idle_minutes{serve_idle_minutes};  // 0: never
  std::string log{};                        // empty: no log
};

// Listens and serves until SIGINT or SIGTERM, then hangs up on every session, waits for
// them to end and answers 0. A refusal before anything listens (a bad address, a busy port)
// prints one line on stderr and answers 2 for a usage error, else 1.
int serve(const ServeSettings& server, const SessionSettings& sessions);
