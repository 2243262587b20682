// The program as a bulletin board's door: the caller its drop file names, his connection as
// the console, his limits, and the sysop's record of the run.
#pragma once

#include <optional>
#include <string>

#include "app/drop_file.h"
#include "console/terminal/terminal.h"

// How long a door caller may sit without a key, unless the command line says otherwise.
inline constexpr double door_idle_minutes = 10;

// Reads the drop file at `path` and checks the connection it names. A caller the door
// cannot serve is refused on the spot: told where his connection is known, the reason on
// stderr, and the process ended with status 2.
DropFile read_drop_file_or_refuse(const char* path);

// The console a caller's connection gives: his socket with telnet framing, or standard
// input and output.
DoorConnection connection_of(const DropFile& f);

// Where a run's line goes when the process ends, however it ends; `caller` is nothing for
// a local run.
void log_run_at_exit(const std::string& log_path, const std::optional<DropFile>& caller);

// The same for a web page's visitor at `address`, his run's end as `end` tells it.
void log_visit_at_exit(const std::string& log_path, const std::string& address,
                       RunEnd (*end)(int& signal));
