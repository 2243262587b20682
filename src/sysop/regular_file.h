// SPDX-License-Identifier: GPL-2.0-or-later
// Files that a board names (the drop file, the sysop's log) opened so that no other kind of
// file can hold the door up: a FIFO with nobody at its other end would block the open, a
// device could give or take without end. Only a regular file is taken.
#pragma once

#include <sys/types.h>

#include "result/result.h"

// Opens `path` with `flags` (and `mode`, should it be created) without waiting on it, and
// keeps it only if it is a regular file; the descriptor blocks as usual from then on.
// Answers the descriptor, or why not.
Result<int> open_regular_file(const char* path, int flags, mode_t mode);

// Whether what `path` names can be used as a regular file: it is one, or there is nothing
// there yet. Else why not.
Result<void> check_regular_file(const char* path);
