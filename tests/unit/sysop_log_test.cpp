// SPDX-License-Identifier: GPL-2.0-or-later
// The sysop's log: one line per caller's run, appended whole.
#include "sysop/sysop_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>

#include "temp_dir.h"

namespace {

// Checks the text of a log line and the way it is appended to the file. sysop_log_line turns a
// run's record into one tab-separated line, and append_sysop_log adds such a line to a named file,
// returning false when it cannot or will not. The tests work in a temporary directory and in a
// fixed time zone, with several processes writing at once in one of them.
class SysopLog : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    // The expected stamps are in UTC, so the host's own zone must not shift them; tzset makes the
    // change take effect.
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
      {"C1 controls, raw and as UTF-8; other high bytes kept",
       {moment, 6,
        "\x9b"
        "2J\xc2\x9b"
        "2J\xc2\xa9\x82\xc2",
        "", "", "", RunEnd::done},
       "2026-12-24 03:57:34\tnode 6\t?2J?2J\xc2\xa9?\xc2\tnone\t-\tdone\n"},
  };
  // Control bytes become "?" so that a handle cannot add columns or lines. In the last case C2 9B
  // is one control and gives one "?", C2 A9 is kept, a lone 82 gives "?" and a final C2 stays.
  for (const Case& c : cases) EXPECT_EQ(sysop_log_line(c.record), c.line) << c.what;
}

TEST_F(SysopLog, AppendsWholeLinesFromManyNodes) {
  constexpr int nodes = 6, runs = 50;
  for (int node = 1; node <= nodes; ++node) {
    if (fork() == 0) {
      for (int i = 0; i < runs; ++i) {
        RunRecord r{moment, node, std::string(200, 'a' + node), "coder", "coder.app"};
        if (!append_sysop_log("door.log", sysop_log_line(r))) _exit(1);
      }
      // _exit ends the child at once, so it neither goes on with the remaining tests nor flushes
      // output buffers copied from the parent.
      _exit(0);
    }
  }
  for (int node = 1; node <= nodes; ++node) {
    int status = 0;
    // Takes whichever child ends next; six waits collect all six in any order.
    wait(&status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream log(read_file("door.log"));
  int lines = 0;
  for (std::string line; std::getline(log, line); ++lines) {
    // The stamp fills positions 0 to 18, a tab 19 and "node " 20 to 24, so the digit is at 25.
    // This holds for node numbers of one digit.
    const int node = line[25] - '0';
    // The expected line ends in a newline, which getline has removed, hence the cut.
    EXPECT_EQ(line,
              sysop_log_line({moment, node, std::string(200, 'a' + node), "coder", "coder.app"})
                  .substr(0, line.size()));
  }
  EXPECT_EQ(lines, nodes * runs);
  EXPECT_FALSE(append_sysop_log("no/such/dir/door.log", "x\n"));
}

// Nothing but a regular file takes the line, and nothing else can hold the run's end up: a
// FIFO that nobody reads, a FIFO that someone does, a device, a directory.
TEST_F(SysopLog, OnlyARegularFileIsWritten) {
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  EXPECT_FALSE(append_sysop_log("fifo", "x\n")) << "a FIFO without a reader";
  // O_NONBLOCK lets the reading end open at once although nobody is writing.
  const int reader = open("fifo", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(append_sysop_log("fifo", "x\n")) << "a FIFO with a reader";
  char byte;
  // Both 0 (no writer) and -1 (nothing to read yet) mean that no byte arrived.
  EXPECT_LE(read(reader, &byte, 1), 0) << "nothing reached the FIFO";
  close(reader);
  EXPECT_FALSE(append_sysop_log("/dev/null", "x\n"));
  EXPECT_FALSE(append_sysop_log(".", "x\n"));
  EXPECT_TRUE(append_sysop_log("door.log", "x\n"));
}

TEST_F(SysopLog, ANewLogTakesTheModeAskedFor) {
  // The mask applies to the whole process and limits the mode of new files, so it is fixed here
  // and the old one is put back below. 0600 passes through 022 unchanged.
  const mode_t old = umask(022);
  ASSERT_TRUE(append_sysop_log("private.log", "x\n", 0600));
  ASSERT_TRUE(append_sysop_log("shared.log", "x\n"));
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat("private.log", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat("shared.log", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
