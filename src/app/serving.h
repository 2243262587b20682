// SPDX-License-Identifier: GPL-2.0-or-later
// The command's way to the web page: the server, and in a session process it starts, the
// visitor's page as the run's console. Declared apart from the server and the session, which
// need Boost: only a kyxapp built with the web page (built_components.web) defines and calls
// these.
#pragma once

#include <memory>
#include <string>

#include "console/open_console.h"
#include "serve/serve_settings.h"

// A visitor of the page, in the session process the server started for him.
struct WebVisit;

// What serving comes back with: in the server, its status once it has ended; in a session
// process just started, the visitor whose show it runs.
struct Serving {
  int status{0};
  std::shared_ptr<const WebVisit> visit{};
  std::string address{};  // the visitor's, for the sysop's log
};

// Listens and serves until SIGINT or SIGTERM, as serve/serve.h's serve() tells.
Serving serve_visits(const ServeSettings& settings);

// Completes the visitor's WebSocket handshake and makes his page the active console for the
// rest of the run (console/web/web.h).
std::unique_ptr<OpenConsole> open_visit_console(const WebVisit& visit);
