// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the board's DOOR32.SYS: what the door takes from it, and what it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/drop_file.h"
#include "temp_dir.h"

namespace {

// A drop file as a telnet board writes it, with the line `n` (1-based) replaced.
std::string drop_file(int n = 0, std::string replacement = "", std::string eol = "\r\n") {
  // The index is one less than the line number in the file: lines[0] is the comm type, lines[1]
  // the socket, lines[8] the minutes left, lines[9] the emulation and lines[10] the node.
  std::string lines[] = {
      "2",  "7", "115200", "Dark Tower BBS v3.1", "42", "Jane Doe", "Pixel Pusher", "100",
      "45", "1", "3"};
  // An `n` of 0 leaves the text whole; any other must be 1 to 11 to stay inside the array.
  // drop_file(9, "lots") puts "lots" where "45" stood.
  if (n) lines[n - 1] = replacement;
  std::string text;
  for (const std::string& l : lines) text += l + eol;
  return text;
}

TEST(DropFile, TakesTheConnectionAndTheCaller) {
  const DropFileReading r = read_drop_file(drop_file());
  ASSERT_TRUE(r.ok()) << r.refusal;
  EXPECT_EQ(r.file.comm, CommType::telnet);
  EXPECT_EQ(r.file.socket, 7);
  EXPECT_EQ(r.file.board, "Dark Tower BBS v3.1");
  EXPECT_EQ(r.file.real_name, "Jane Doe");
  EXPECT_EQ(r.file.handle, "Pixel Pusher");
  EXPECT_EQ(r.file.minutes_left, 45);
  EXPECT_EQ(r.file.emulation, Emulation::ansi);
  EXPECT_EQ(r.file.node, 3);
}

TEST(DropFile, TakesTheShapesBoardsWrite) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The local case starts as "0\r\n7\r\n", so offset 3 is the socket's "7", and "COM?" takes its
  // place: no number, yet accepted because a local run needs no socket. Cutting two bytes off the
  // text removes just the last "\r\n".
  const Case cases[] = {
      {"LF line ends", drop_file(0, "", "\n")},
      {"no line end after the node", drop_file().substr(0, drop_file().size() - 2)},
      {"lines after the eleventh", drop_file() + "extra\r\nlines\r\n"},
      {"spaces around a number", drop_file(9, " 45 ")},
      {"a local door ignores the handle line", drop_file(1, "0").replace(3, 1, "COM?")},
      {"Avatar includes ANSI", drop_file(10, "2")},
      {"max graphics", drop_file(10, "4")},
  };
  for (const Case& c : cases) {
    const DropFileReading r = read_drop_file(c.text);
    EXPECT_TRUE(r.ok()) << c.what << ": " << r.refusal;
    EXPECT_EQ(r.file.handle, "Pixel Pusher") << c.what;
    EXPECT_EQ(r.file.node, 3) << c.what;
  }
  EXPECT_EQ(read_drop_file(drop_file(1, "0")).file.comm, CommType::local);
}

TEST(DropFile, RefusesWhatTheDoorCannotServe) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // a part of the refusal
    bool connection_known;
  };
  const Case cases[] = {
      {"empty", "", "0 lines", false},
      {"ten lines", drop_file().substr(0, drop_file().rfind("3\r\n")), "10 lines", false},
      {"serial", drop_file(1, "1"), "serial", false},
      {"an unknown comm type", drop_file(1, "3"), "line 1", false},
      {"a comm type that is no number", drop_file(1, "telnet"), "line 1", false},
      {"no socket handle", drop_file(2, ""), "line 2", false},
      {"a negative socket handle", drop_file(2, "-1"), "line 2", false},
      {"ASCII", drop_file(10, "0"), "ANSI", true},
      {"an unknown emulation", drop_file(10, "5"), "line 10", true},
      {"minutes that are no number", drop_file(9, "lots"), "line 9", true},
      {"a number with more after it", drop_file(9, "45min"), "line 9", true},
      {"a negative node", drop_file(11, "-2"), "line 11", true},
  };
  for (const Case& c : cases) {
    const DropFileReading r = read_drop_file(c.text);
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.refusal.find(c.reason), std::string::npos) << c.what << ": " << r.refusal;
    EXPECT_EQ(r.connection_known, c.connection_known) << c.what;
  }
}

class DropFileOnDisk : public InTempDir {};

TEST_F(DropFileOnDisk, LoadsOrSaysWhyNot) {
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before it is loaded.
  std::ofstream("DOOR32.SYS", std::ios::binary) << drop_file();
  EXPECT_EQ(load_drop_file("DOOR32.SYS").file.handle, "Pixel Pusher");

  const DropFileReading missing = load_drop_file("NOPE.SYS");
  EXPECT_EQ(missing.refusal, "cannot be read: No such file or directory");
  EXPECT_FALSE(missing.connection_known);
  EXPECT_EQ(load_drop_file(".").refusal, "cannot be read: Is a directory");
  // /dev/zero never reaches an end of file, so this returns only if the loading limits how much it
  // reads.
  EXPECT_FALSE(load_drop_file("/dev/zero").ok()) << "an endless file ends the reading";
}

}  // namespace
