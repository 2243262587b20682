// SPDX-License-Identifier: GPL-2.0-or-later
// One visitor's session, in the process the server started for it: the handshake
// completed, his page as the console, the show run once.
#pragma once

#include <string>

#include "app/serve.h"
#include "console/web/web_link.h"

// Runs the show for the visitor at `address` whose upgrade request `request` came on the
// connected socket `fd`, and answers the process's status.
int run_session(int fd, const web::UpgradeRequest& request, const std::string& address,
                const SessionSettings& settings);
