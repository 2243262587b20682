// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the board's drop file, DOOR32.SYS, DOOR.SYS or DORINFOn.DEF: what the door takes
// from it, and what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "door/drop_file.h"
#include "temp_dir.h"

namespace {

// A drop file as a telnet board writes it, with the line `n` (1-based) replaced.
std::string drop_file(int n = 0, std::string replacement = "", std::string eol = "\r\n") {
  // Eleven lines, and their order is the format: 1 comm type, 2 socket, 4 board, 6 real name, 7
  // handle, 9 minutes left, 10 emulation, 11 node. The tests address lines by these numbers, so a
  // line added or moved here shifts the cases that replace one.
  std::string lines[] = {
      "2",  "7", "115200", "Dark Tower BBS v3.1", "42", "Jane Doe", "Pixel Pusher", "100",
      "45", "1", "3"};
  // 0 keeps the file as it is; any other n has to lie in 1 to 11, as nothing checks it against the
  // array.
  if (n) lines[n - 1] = replacement;
  std::string text;
  // The last line gets its line end too. Cases below rely on that when they cut two characters off
  // the end or search for the node line as "3\r\n".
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
  // Each text must be accepted. In the local door case, offset 3 is the socket line's "7", after
  // "0\r\n", so the handle becomes "COM?", which is no number; it may pass only because comm type
  // 0 needs no socket.
  const Case cases[] = {
      {"LF line ends", drop_file(0, "", "\n")},
      {"no line end after the node", drop_file().substr(0, drop_file().size() - 2)},
      {"lines after the eleventh", drop_file() + "extra\r\nlines\r\n"},
      {"spaces around a number", drop_file(9, " 45 ")},
      {"a local door ignores the handle line", drop_file(1, "0").replace(3, 1, "COM?")},
      {"Avatar includes ANSI", drop_file(10, "2")},
      {"max graphics", drop_file(10, "4")},
      {"a UTF-8 byte order mark", "\xEF\xBB\xBF" + drop_file()},
  };
  for (const Case& c : cases) {
    const DropFileReading r = read_drop_file(c.text);
    EXPECT_TRUE(r.ok()) << c.what << ": " << r.refusal;
    EXPECT_EQ(r.file.handle, "Pixel Pusher") << c.what;
    EXPECT_EQ(r.file.node, 3) << c.what;
  }
  // The loop above does not look at the comm type, so the local one is checked by itself.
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
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next line loads it.
  std::ofstream("DOOR32.SYS", std::ios::binary) << drop_file();
  EXPECT_EQ(load_drop_file("DOOR32.SYS").file.handle, "Pixel Pusher");

  const DropFileReading missing = load_drop_file("NOPE.SYS");
  EXPECT_EQ(missing.refusal, "cannot be read: No such file or directory");
  EXPECT_FALSE(missing.connection_known);
}

// Nothing but a regular file is read, and nothing else can hold the door up: a FIFO with no
// writer would block the open, a device could give without end.
TEST_F(DropFileOnDisk, OnlyARegularFileIsRead) {
  // The FIFO bears a proper drop file name, so its file type alone can be the ground for refusal.
  // A loader that opened it for reading in the blocking way would hang the test here instead of
  // failing it.
  ASSERT_EQ(mkfifo("DOOR32.SYS", 0600), 0);
  EXPECT_EQ(load_drop_file("DOOR32.SYS").refusal,
            "cannot be read: it is a FIFO, not a regular file");
  EXPECT_EQ(load_drop_file(".").refusal, "cannot be read: it is a directory, not a regular file");
  EXPECT_EQ(load_drop_file("/dev/zero").refusal,
            "cannot be read: it is a character device, not a regular file");
}

// Binary mode keeps the CR LF line ends that changed() and lf_ends() work on. A fixture that
// cannot be opened gives an empty string, so it shows up as refusals in the tests, not as an error
// here.
std::string fixture(const char* name) {
  std::ifstream in(std::string(KYX_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fixture with the line `n` (1-based) replaced, or, with `n` negative, cut off after line
// -n.
std::string changed(const std::string& text, int n, const std::string& replacement = "") {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline stops at the LF and leaves the CR, which substr drops as the last character. The text
  // must therefore have CR LF ends throughout; with bare LF ends each line would lose a character
  // of its own.
  for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.size() - 1));
  // With n = -51 the first 51 lines stay. A text with fewer lines than that would be padded with
  // empty ones.
  if (n < 0) lines.resize(static_cast<std::size_t>(-n));
  if (n > 0) lines[static_cast<std::size_t>(n - 1)] = replacement;
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string lf_ends(std::string text) {
  // Erasing one character at the match takes the CR and leaves the LF, so each pass removes one
  // pair and the loop ends when none is left.
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

TEST(DropFileKind, IsToldByTheFilesName) {
  struct Case {
    const char* path;
    DropFormat format;
    int node;
  };
  // Case does not matter and only the last path component counts. After DORINFO comes either a
  // number or a single letter, where A is 10 and Z is 10 + 25 = 35. Names that fit neither
  // pattern, such as DORINFOAB.DEF, fall back to the DOOR32.SYS format, and node 0 means that the
  // name gives none.
  const Case cases[] = {
      {"DOOR32.SYS", DropFormat::door32_sys, 0},
      {"/bbs/node3/door32.sys", DropFormat::door32_sys, 0},
      {"/bbs/node3/DOOR.SYS", DropFormat::door_sys, 0},
      {"Door.Sys", DropFormat::door_sys, 0},
      {"/bbs/DORINFO1.DEF", DropFormat::dorinfo_def, 1},
      {"dorinfo12.def", DropFormat::dorinfo_def, 12},
      {"DORINFO.DEF", DropFormat::door32_sys, 0},
      {"DORINFOA.DEF", DropFormat::dorinfo_def, 10},
      {"/bbs/dorinfoz.def", DropFormat::dorinfo_def, 35},
      {"DORINFOAB.DEF", DropFormat::door32_sys, 0},
      {"DORINFO-.DEF", DropFormat::door32_sys, 0},
      {"door.sys.bak", DropFormat::door32_sys, 0},
      {"/bbs/door.sys/node.cfg", DropFormat::door32_sys, 0},
  };
  for (const Case& c : cases) {
    const DropFileKind k = drop_file_kind(c.path);
    EXPECT_EQ(k.format, c.format) << c.path;
    EXPECT_EQ(k.node, c.node) << c.path;
  }
}

TEST(DropFile, TakesTheCallerFromEachFormat) {
  struct Case {
    const char* what;
    // The reading itself is stored, not the text, because the readers take different arguments:
    // read_dorinfo_def() is also given the node. All the readers have thus run before the loop
    // checks the first result.
    DropFileReading reading;
    const char* handle;
    const char* real_name;
    int node;
    int minutes;
  };
  const std::string door_sys = fixture("DOOR.SYS"), dorinfo = fixture("DORINFO1.DEF");
  const std::string bom = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"DOOR.SYS", read_door_sys(door_sys), "Pixel Pusher", "Jane Doe", 3, 45},
      {"DOOR.SYS, LF line ends", read_door_sys(lf_ends(door_sys)), "Pixel Pusher", "Jane Doe", 3,
       45},
      {"DOOR.SYS with no alias", read_door_sys(changed(door_sys, 36, "")), "Jane Doe", "Jane Doe",
       3, 45},
      {"DOOR.SYS on COM1:", read_door_sys(changed(door_sys, 1, "COM1:")), "Pixel Pusher",
       "Jane Doe", 3, 45},
      {"DOOR.SYS, the port without its colon", read_door_sys(changed(door_sys, 1, "com2")),
       "Pixel Pusher", "Jane Doe", 3, 45},
      {"DORINFO1.DEF", read_dorinfo_def(dorinfo, 1), "JANE DOE", "JANE DOE", 1, 45},
      {"DORINFO7.DEF, no last name", read_dorinfo_def(changed(dorinfo, 8, ""), 7), "JANE", "JANE",
       7, 45},
      {"DORINFO1.DEF, Avatar", read_dorinfo_def(changed(dorinfo, 10, "2"), 1), "JANE DOE",
       "JANE DOE", 1, 45},
      {"DOOR.SYS, a byte order mark", read_door_sys(bom + door_sys), "Pixel Pusher", "Jane Doe", 3,
       45},
      {"DORINFO1.DEF, a byte order mark", read_dorinfo_def(bom + dorinfo, 1), "JANE DOE",
       "JANE DOE", 1, 45},
  };
  for (const Case& c : cases) {
    const DropFileReading& r = c.reading;
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.refusal;
    // Local is expected even where the file names a COM port: for these two formats the port line
    // decides whether the file is accepted, not how the door talks to the caller.
    EXPECT_EQ(r.file.comm, CommType::local) << c.what << ": standard input and output";
    EXPECT_TRUE(r.connection_known) << c.what;
    EXPECT_NE(r.file.emulation, Emulation::ascii) << c.what;
    EXPECT_EQ(r.file.handle, c.handle) << c.what;
    EXPECT_EQ(r.file.real_name, c.real_name) << c.what;
    EXPECT_EQ(r.file.node, c.node) << c.what;
    EXPECT_EQ(r.file.minutes_left, c.minutes) << c.what;
    // A reading without a board name passes here. ReadsTheFormatItsNameSays checks the name
    // without this condition for DORINFOA.DEF.
    if (!r.file.board.empty()) {
      EXPECT_EQ(r.file.board, "DARK TOWER BBS") << c.what;
    }
  }
}

TEST(DropFile, EachFormatRefusesWhatTheDoorCannotServe) {
  struct Case {
    const char* what;
    DropFileReading reading;
    const char* reason;  // a part of the refusal
    bool connection_known;
    // True only where the graphics line holds a known value that means ASCII: NG or 7E in
    // DOOR.SYS, 0 in the other two. An unknown value such as VGA or 7 is refused as a bad line and
    // leaves this false.
    bool only_ascii;
  };
  const std::string door_sys = fixture("DOOR.SYS"), dorinfo = fixture("DORINFO1.DEF");
  const Case cases[] = {
      {"DOOR.SYS, 51 lines", read_door_sys(changed(door_sys, -51)), "51 lines, not 52", false,
       false},
      {"DOOR.SYS, no port", read_door_sys(changed(door_sys, 1, "LPT1:")), "line 1", false, false},
      {"DOOR.SYS, a node that is no number", read_door_sys(changed(door_sys, 4, "three")), "line 4",
       true, false},
      {"DOOR.SYS, negative minutes", read_door_sys(changed(door_sys, 19, "-5")), "line 19", true,
       false},
      {"DOOR.SYS, no graphics", read_door_sys(changed(door_sys, 20, "NG")), "ASCII", true, true},
      {"DOOR.SYS, 7-bit", read_door_sys(changed(door_sys, 20, "7E")), "ASCII", true, true},
      {"DOOR.SYS, unknown graphics", read_door_sys(changed(door_sys, 20, "VGA")), "line 20", true,
       false},
      {"DORINFO1.DEF, 12 lines", read_dorinfo_def(changed(dorinfo, -12), 1), "12 lines, not 13",
       false, false},
      {"DORINFO1.DEF, no port", read_dorinfo_def(changed(dorinfo, 4, "-"), 1), "line 4", false,
       false},
      {"DORINFO1.DEF, ASCII", read_dorinfo_def(changed(dorinfo, 10, "0"), 1), "ASCII", true, true},
      {"DORINFO1.DEF, unknown graphics", read_dorinfo_def(changed(dorinfo, 10, "7"), 1), "line 10",
       true, false},
      {"DORINFO1.DEF, minutes that are no number",
       read_dorinfo_def(changed(dorinfo, 12, "lots"), 1), "line 12", true, false},
      {"DOOR32.SYS, ASCII", read_door32_sys(drop_file(10, "0")), "ASCII", true, true},
  };
  for (const Case& c : cases) {
    const DropFileReading& r = c.reading;
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.refusal.find(c.reason), std::string::npos) << c.what << ": " << r.refusal;
    EXPECT_EQ(r.connection_known, c.connection_known) << c.what;
    EXPECT_EQ(r.only_ascii, c.only_ascii) << c.what;
  }
}

TEST_F(DropFileOnDisk, ReadsTheFormatItsNameSays) {
  std::ofstream("door.sys", std::ios::binary) << fixture("DOOR.SYS");
  // Node 1's fixture is stored under node 4's name, so the 4 expected below can come only from the
  // file name.
  std::ofstream("DORINFO4.DEF", std::ios::binary) << fixture("DORINFO1.DEF");
  const DropFileReading door_sys = load_drop_file("door.sys");
  EXPECT_EQ(door_sys.file.handle, "Pixel Pusher") << door_sys.refusal;
  const DropFileReading dorinfo = load_drop_file("DORINFO4.DEF");
  EXPECT_EQ(dorinfo.file.handle, "JANE DOE") << dorinfo.refusal;
  EXPECT_EQ(dorinfo.file.node, 4);

  // Node 10's file, saved with a byte order mark.
  std::ofstream("DORINFOA.DEF", std::ios::binary) << fixture("DORINFOA.DEF");
  const DropFileReading node10 = load_drop_file("DORINFOA.DEF");
  // The name is compared whole, so bytes of the mark left in front of it would fail here.
  EXPECT_EQ(node10.file.board, "DARK TOWER BBS") << node10.refusal;
  // The A in the file name stands for 10, now taken all the way through load_drop_file().
  EXPECT_EQ(node10.file.node, 10);
}

}  // namespace
