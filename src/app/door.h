// The program as a bulletin board's door: the caller its drop file names, his connection as
// the console, his limits, and the sysop's record of the run.
#pragma once

#include <optional>
#include <string>

#include "app/drop_file.h"
#include "console/run_end.h"
#include "console/terminal/terminal.h"

// How long a door caller may sit without a key, unless the command line says otherwise.
inline constexpr double door_idle_minutes = 10;

// Reads the drop file at `path` and checks the connection it names. A caller the door
// cannot serve is refused on the spot: told where his connection is known, the reason on
// stderr, and the run ended with status 2 (RunEnded thrown).
DropFile read_drop_file_or_refuse(const char* path);

// The console a caller's connection gives: his socket with telnet framing, or standard
// input and output.
DoorConnection connection_of(const DropFile& f);

// Appends the run's line to the sysop's log at `log_path`, once the run has ended as `end`
// and the caller's connection is given back; `caller` is nothing for a local run. A web
// page's visitor is logged by his `address`, in place of the node.
void log_run(const std::string& log_path, const std::optional<DropFile>& caller,
             const RunEnded& end, const std::string& address = {});
