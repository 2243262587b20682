// SPDX-License-Identifier: GPL-2.0-or-later
// Where an answer file's lines land: a regular file emptied or created, never the target of
// a symbolic link in its place.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "show/answer_file.h"
#include "temp_dir.h"

namespace {

using AnswerFileTest = InTempDir;

// The mask drops the file type bits, so the result compares directly with a chmod value such as
// 0600. stat follows symbolic links, and on failure the zeroed struct gives mode 0.
mode_t mode_of(const char* name) {
  struct stat st {};
  EXPECT_EQ(stat(name, &st), 0);
  return st.st_mode & 07777;
}

TEST_F(AnswerFileTest, AnExistingFileIsEmptiedAndKeepsItsMode) {
  std::ofstream("music.app") << "an older application, longer than the new one\r\n";
  // 0600 is narrower than the mode a new file usually gets, so deleting and recreating the file
  // would show. The old text is longer than the new line, so a file that was not emptied would
  // keep a tail.
  chmod("music.app", 0600);
  AnswerFile file = create_answer_file("music.app");
  write_answer_line(file, "Handle: %s\n", "Quasar");
  close_answer_file(file);
  EXPECT_EQ(file.failure, "");
  EXPECT_EQ(read_file("music.app"), "Handle: Quasar\r\n");
  EXPECT_EQ(mode_of("music.app"), 0600u);
}

TEST_F(AnswerFileTest, ASymbolicLinkInItsPlaceIsRefusedAndItsTargetLeftAlone) {
  std::ofstream("precious") << "kept";
  for (const char* target : {"precious", "nowhere"}) {  // to a file, and dangling
    SCOPED_TRACE(target);
    // This removes the link itself, not what it points to; in the first round there is nothing to
    // remove and that is no error.
    std::filesystem::remove("coder.app");
    std::filesystem::create_symlink(target, "coder.app");
    AnswerFile file = create_answer_file("coder.app");
    write_answer_line(file, "Handle: %s\n", "Pixel");
    close_answer_file(file);
    EXPECT_EQ(file.failure, "Is a symbolic link (not followed)");
    // The kept text has a bare line feed, while lines that reach a file end in CR LF.
    EXPECT_EQ(file.text, "Handle: Pixel\n");  // still there to be shown at the end
    EXPECT_TRUE(std::filesystem::is_symlink("coder.app"));
  }
  EXPECT_EQ(read_file("precious"), "kept");
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

TEST_F(AnswerFileTest, InADoorAnExistingFileIsNeverReplaced) {
  std::ofstream("coder.app") << "another caller's answers";
  set_answer_naming(AnswerNaming::first_free);
  // Both files are created before either is written, so a name must count as taken from creation
  // on: coder.app exists, the first gets -2 and the second -3.
  AnswerFile first = create_answer_file("coder.app");
  AnswerFile second = create_answer_file("coder.app");
  write_answer_line(first, "Handle: %s\n", "One");
  write_answer_line(second, "Handle: %s\n", "Two");
  close_answer_file(first);
  close_answer_file(second);
  // The naming rule belongs to no single file and outlasts these two, so it is put back for the
  // tests that run later in the same process.
  set_answer_naming(AnswerNaming::replace);
  EXPECT_EQ(first.name, "coder-2.app");
  EXPECT_EQ(second.name, "coder-3.app");
  EXPECT_EQ(read_file("coder.app"), "another caller's answers");
  EXPECT_EQ(read_file("coder-2.app"), "Handle: One\r\n") << "the same content as a local run";
  EXPECT_EQ(read_file("coder-3.app"), "Handle: Two\r\n");
  EXPECT_EQ(answer_file_note().form_name, "coder.app");
  // There is one note, and it describes the file created last: coder-3.app, not coder-2.app.
  EXPECT_EQ(answer_file_note().name, "coder-3.app");
}

TEST_F(AnswerFileTest, TheNoteTellsWhatBecameOfTheFile) {
  std::filesystem::create_directory("vga.app");
  AnswerFile file = create_answer_file("vga.app");
  // The note is already filled in by the creation, before the file is closed.
  EXPECT_EQ(answer_file_note().failure, "Is a directory");
  close_answer_file(file);
  set_answer_naming(AnswerNaming::first_free);
  // 300 letters and the extension make 304 bytes, more than the 255 that common file systems allow
  // for a name. No number could cure that, so the search has to stop with the error.
  const std::string too_long = std::string(300, 'm') + ".app";
  AnswerFile refused = create_answer_file(too_long.c_str());
  set_answer_naming(AnswerNaming::replace);
  EXPECT_EQ(refused.failure, "File name too long");
  EXPECT_EQ(answer_file_note().failure, "File name too long");
  EXPECT_EQ(answer_file_note().form_name, too_long);
  close_answer_file(refused);
}

}  // namespace
