// SPDX-License-Identifier: GPL-2.0-or-later
// The run's line in the sysop's log: who ran the show (a door's caller, a web page's
// visitor, or someone at the machine), what the show wrote and how the run ended.
#pragma once

#include <optional>
#include <string>

#include "console/run_end.h"
#include "door/drop_file.h"

// Appends the run's line to the sysop's log at `log_path`, once the run has ended as `end`
// and the caller's connection is given back; `caller` is nothing for a local run. A door's
// log is created readable by its owner alone: it names callers. A web page's visitor is
// logged by his `address`, in place of the node.
void log_run(const std::string& log_path, const std::optional<DropFile>& caller,
             const RunEnded& end, const std::string& address = {});
