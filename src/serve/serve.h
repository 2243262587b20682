// SPDX-License-Identifier: GPL-2.0-or-later
// kyxapp --serve: the program as its own small web server. It only accepts, reads each
// request, answers it or upgrades it, starts a session process for each visitor (as a board
// starts a door node) and reaps them; each session runs the show once, alone, on the same
// way in and out as every other run.
#pragma once

#include <optional>
#include <string>

#include "serve/serve_routes.h"
#include "serve/serve_settings.h"

// A visitor whose page asked for a session: his connected socket, the upgrade request read
// from it, and his address for the log.
struct Visitor {
  int fd{-1};
  HttpRequest request{};
  std::string address{};
};

// What serve() comes back with: in the server, its status once it has ended; in a session
// process just started, the visitor whose show it runs.
struct Served {
  int status{0};
  std::optional<Visitor> visitor{};
};

// Listens and serves until SIGINT or SIGTERM, then hangs up on every session, waits for
// them to end and answers status 0. A refusal before anything listens (a bad address, a
// busy port) prints one line on stderr and answers 2 for a usage error, else 1. Every
// asynchronous signal must be blocked (run_signals::block); the server takes SIGINT, SIGTERM
// and SIGCHLD in its own wait, and no receiver thread may run.
Served serve(const ServeSettings& settings);
