// SPDX-License-Identifier: GPL-2.0-or-later
// The program as a bulletin board's door: the caller its drop file names, his connection as
// the console and his limits.
#pragma once

#include <optional>
#include <string>

#include "console/run_end.h"
#include "console/terminal/terminal.h"
#include "door/drop_file.h"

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

// The console a caller's connection gives: his socket with telnet framing, or standard
// input and output, and how fast his line is where the drop file's rate tells.
DoorConnection connection_of(const DropFile& f);
