// SPDX-License-Identifier: GPL-2.0-or-later
// Turning a caller away before anything is shown: the board's drop file names a line the
// door cannot use, or a terminal that cannot show it, or it cannot be read at all.
#pragma once

#include "console/run_end.h"
#include "door/drop_file.h"

// The exit status of a door that refuses its caller.
inline constexpr int door_refused_status = 2;

// What the caller is told, where his connection is known: one plain-text line.
const char* refusal_for_caller(const DropFileReading& r);

// A socket handle that names no open descriptor, or one that is no socket, makes the
// reading a refusal too.
void check_connection(DropFileReading& r);

// Tells the caller (where his connection is known), writes one line on stderr naming the
// drop file and the reason, and ends the run with door_refused_status (throws RunEnded).
[[noreturn]] void refuse_caller(const char* drop_path, const DropFileReading& r);
