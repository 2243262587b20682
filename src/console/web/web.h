// SPDX-License-Identifier: GPL-2.0-or-later
// A web page as the program's screen and keyboard: one visitor's session.
#pragma once

#include <memory>

#include "console/open_console.h"
#include "console/web/web_link.h"

// Completes the visitor's WebSocket handshake for `request` on the connected socket `fd`
// and makes his page the active console for the rest of the run. Giving it back sends the
// page the last screen and closes the connection, unless the visitor has gone. A handshake
// that fails throws RunEnded (refused, status 1).
std::unique_ptr<OpenConsole> open_web_console(int fd, const web::UpgradeRequest& request);
