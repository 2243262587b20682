// SPDX-License-Identifier: GPL-2.0-or-later
// Answer files from many callers in one directory: a board runs the door on several nodes at
// once, so a door never replaces an existing answer file. Each run takes the first free name
// of coder.app, coder-2.app, coder-3.app, ... and creates it exclusively, so that two runs
// at the same moment still get two files.
#pragma once

#include <sys/types.h>

#include <string>

struct FreshFile {
  int fd{-1};          // open for writing; -1 when no file could be created
  std::string name{};  // the name taken, without the directory
  int error{0};        // errno of the failure, when fd is -1
};

// The name the `n`th file of `name` takes: the first is `name` itself, then a number goes
// before the extension ("coder.app", "coder-2.app", ...).
std::string numbered_name(const std::string& name, int n);
// Creates the first of those names that does not exist yet in `directory`. A name that is
// taken by anything (a file, a directory, a link) is passed over; any other failure ends
// the search with its reason. A new file takes `mode` under the umask.
FreshFile create_first_free(const std::string& directory, const std::string& name,
                            mode_t mode = 0666);
