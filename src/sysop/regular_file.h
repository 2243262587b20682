// SPDX-License-Identifier: GPL-2.0-or-later
// Files that a board names (the drop file, the sysop's log) opened so that no other kind of
// file can hold the door up: a FIFO with nobody at its other end would block the open, a
// device could give or take without end. Only a regular file is taken.
#pragma once

#include <sys/types.h>

#include <string>

// Opens `path` with `flags` (and `mode`, should it be created) without waiting on it, and
// keeps it only if it is a regular file; the descriptor blocks as usual from then on.
// Answers the descriptor, or -1 with `why` saying in words why not.
int open_regular_file(const char* path, int flags, mode_t mode, std::string& why);

// Why what `path` names cannot be used as a regular file, in words; empty when it is one or
// there is nothing there yet.
std::string not_regular_reason(const char* path);
