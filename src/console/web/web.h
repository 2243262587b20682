// SPDX-License-Identifier: GPL-2.0-or-later
// A web page as the program's screen and keyboard: one visitor's session.
#pragma once

#include <cstdint>
#include <optional>

#include "console/run_end.h"
#include "console/web/web_link.h"
#include "console/web/web_outbox.h"

// Makes the visitor's connection the active console for the rest of the run. Every end of
// the process sends the page the last screen and closes the connection, unless the visitor
// has gone. No key for `idle_ms` ends the run; nothing: no limit.
void open_web_console(web::Link& link, std::optional<std::int64_t> idle_ms);

// The page also gets what `tune` holds: the FM chip's events, as they come. After
// open_web_console; `tune` must outlive the run.
void carry_tune_to_page(web::Outbox& tune);

// How the run is ending, and for RunEnd::signal the signal.
RunEnd web_run_end(int& signal);
