// SPDX-License-Identifier: GPL-2.0-or-later
// The sysop's log: one line per caller's run, appended whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/sysop_log.h"
#include "temp_dir.h"

namespace {

class SysopLog : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    // The expected lines hold a clock time as text, so the zone is fixed, replacing any TZ already
    // set; tzset makes the process take it up. Children forked later inherit it.
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

constexpr std::time_t moment = 1798084654;  // 2026-12-24 03:57:34 UTC

TEST_F(SysopLog, OneLinePerRun) {
  struct Case {
    const char* what;
    RunRecord record;
    const char* line;
  };
  // Empty fields have their own words: no form is "none", no file is "-", no handle is "-", and
  // node -1 is "local". A failure is worded by whether a file name is there: "music.app not
  // written: ..." or "answers not written: ...". Control characters become "?" one for one, since
  // a tab in a handle would add a column and a newline would split the line.
  const Case cases[] = {
      {"a whole application",
       {moment, 3, "Pixel Pusher", "coder", "coder-2.app", "", RunEnd::done},
       "2026-12-24 03:57:34\tnode 3\tPixel Pusher\tcoder\tcoder-2.app\tdone\n"},
      {"gone at the menu",
       {moment, 1, "Zed", "", "", "", RunEnd::hang_up},
       "2026-12-24 03:57:34\tnode 1\tZed\tnone\t-\thang-up\n"},
      {"an unwritable file",
       {moment, 2, "Zed", "music", "music.app", "Permission denied", RunEnd::done},
       "2026-12-24 03:57:34\tnode 2\tZed\tmusic\tmusic.app not written: Permission denied\tdone\n"},
      {"no name could be had",
       {moment, 2, "Zed", "ansi", "", "No such file or directory", RunEnd::idle},
       "2026-12-24 03:57:34\tnode 2\tZed\tansi\tanswers not written: No such file or "
       "directory\tidle\n"},
      {"time",
       {moment, 4, "Zed", "vga", "vga.app", "", RunEnd::time},
       "2026-12-24 03:57:34\tnode 4\tZed\tvga\tvga.app\ttime\n"},
      {"a signal",
       {moment, 4, "Zed", "", "", "", RunEnd::signal, SIGTERM},
       "2026-12-24 03:57:34\tnode 4\tZed\tnone\t-\tsignal SIGTERM\n"},
      {"a local run",
       {moment, -1, "", "coder", "coder.app", "", RunEnd::done},
       "2026-12-24 03:57:34\tlocal\t-\tcoder\tcoder.app\tdone\n"},
      {"a handle with escapes and a tab",
       {moment, 5, "\x1b[2J\tEvil\n", "", "", "", RunEnd::done},
       "2026-12-24 03:57:34\tnode 5\t?[2J?Evil?\tnone\t-\tdone\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(sysop_log_line(c.record), c.line) << c.what;
}

TEST_F(SysopLog, AppendsWholeLinesFromManyNodes) {
  constexpr int nodes = 6, runs = 50;
  for (int node = 1; node <= nodes; ++node) {
    // The child leaves by _exit, so it never returns into the test framework or runs the fixture's
    // clean-up in the directory it shares with the others.
    if (fork() == 0) {
      for (int i = 0; i < runs; ++i) {
        // Each node fills the handle with its own letter, "b" for node 1 up to "g" for node 6, so
        // a line mixed from two writers would not match.
        RunRecord r{moment, node, std::string(200, 'a' + node), "coder", "coder.app"};
        if (!append_sysop_log("door.log", sysop_log_line(r))) _exit(1);
      }
      _exit(0);
    }
  }
  for (int node = 1; node <= nodes; ++node) {
    int status = 0;
    // wait takes whichever child ends next, so `node` only counts here. The log is read after all
    // six have ended.
    wait(&status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream log(read_file("door.log"));
  int lines = 0;
  for (std::string line; std::getline(log, line); ++lines) {
    // The time fills characters 0 to 18, a tab is 19 and "node " is 20 to 24, so the digit is at
    // 25. This holds for node numbers of one digit.
    const int node = line[25] - '0';
    EXPECT_EQ(line,
              sysop_log_line({moment, node, std::string(200, 'a' + node), "coder", "coder.app"})
                  .substr(0, line.size()));
  }
  EXPECT_EQ(lines, nodes * runs);
  EXPECT_FALSE(append_sysop_log("no/such/dir/door.log", "x\n"));
}

}  // namespace
