// SPDX-License-Identifier: GPL-2.0-or-later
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
// stderr, and the run ended with status 2 (RunEnded thrown). One whose board says his
// terminal is ASCII is let through, to be asked whether it is ANSI all the same.
DropFile read_drop_file_or_refuse(const char* path);

// A caller whose board says his terminal is ASCII, and whose terminal did not answer as an
// ANSI one does: refused as above.
[[noreturn]] void refuse_ascii_caller(const char* path, const DropFile& f);

// Why the sysop's log at `log_path` cannot be written, in words; empty when it can (or none
// is asked for). Only a regular file, or none yet, will do.
std::string log_file_problem(const std::string& log_path);

// The console a caller's connection gives: his socket with telnet framing, or standard
// input and output, and how fast his line is where the drop file's rate tells.
DoorConnection connection_of(const DropFile& f);

// Appends the run's line to the sysop's log at `log_path`, once the run has ended as `end`
// and the caller's connection is given back; `caller` is nothing for a local run. A door's
// log is created readable by its owner alone: it names callers. A web page's visitor is
// logged by his `address`, in place of the node.
void log_run(const std::string& log_path, const std::optional<DropFile>& caller,
             const RunEnded& end, const std::string& address = {});
