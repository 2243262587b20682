// SPDX-License-Identifier: GPL-2.0-or-later
// The sysop's record of the door's callers: one line per run, appended when the run ends.
//
//   2026-12-23 03:57:34<TAB>node 3<TAB>Pixel Pusher<TAB>coder<TAB>coder-2.app<TAB>done
//
// Fields: when the run ended (local time), the node ("local" outside a door, the visitor's
// address for a web page), the caller's handle ("-" outside a door), the trade chosen ("none" when
// he left at the menu or before), the answer file written ("-" when there was none, or why it could
// not be written), and how the run ended.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

#include "console/run_end.h"
#include "result/result.h"

struct RunRecord {
  std::time_t ended{0};
  int node{-1};  // -1: a local run
  std::string handle{};
  std::string trade{};        // empty: none chosen
  std::string answer_file{};  // empty: none written
  std::string failure{};      // why the answer file could not be written
  RunEnd end{RunEnd::done};
  int signal{0};          // for RunEnd::signal
  std::string address{};  // a web page's visitor: his address, shown in place of the node
};

// The line for `r`, ended by a newline. Control characters from the drop file (C1 ones
// too, raw or as UTF-8) are shown as '?', so the log stays one line per run and safe to
// read in a terminal.
std::string sysop_log_line(const RunRecord& r);
// Appends `line` to the file at `path` (created with `mode` under the umask when missing)
// in one write, so that the lines of callers on other nodes never mix with it. Only a
// regular file is written: nothing else (a FIFO nobody reads, a device) may hold the end of
// a run up. False when it could not be written.
bool append_sysop_log(const char* path, const std::string& line, mode_t mode = 0666);
// Whether the sysop's log at `log_path` can be written (or none is asked for), else why not.
// Only a regular file, or none yet, will do.
Result<void> check_log_file(const std::string& log_path);
