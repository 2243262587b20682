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
// stderr, and the process ended with status 2. One whose board says his terminal is ASCII
// is let through, to be asked (ask_ascii_caller_or_refuse).
DropFile read_drop_file_or_refuse(const char* path);

// A caller whose board says his terminal is ASCII, once his connection is the console: a
// terminal that answers a cursor position request is ANSI whatever the board says, and is
// served; one that does not is refused as above.
void ask_ascii_caller_or_refuse(const char* path, const DropFile& f);

// The console a caller's connection gives: his socket with telnet framing, or standard
// input and output.
DoorConnection connection_of(const DropFile& f);

// Why the sysop's log at `log_path` cannot be written, in words; empty when it can (or none
// is asked for). Only a regular file, or none yet, will do.
std::string log_file_problem(const std::string& log_path);

// Where a run's line goes when the process ends, however it ends; `caller` is nothing for
// a local run. A door's log is created readable by its owner alone: it names callers.
void log_run_at_exit(const std::string& log_path, const std::optional<DropFile>& caller);
