// Where an answer file's lines land: a regular file emptied or created, never the target of
// a symbolic link in its place.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/answer_file.h"
#include "temp_dir.h"

namespace {

using AnswerFileTest = InTempDir;

// Runs answer files through create, write and close while something already holds the name: a
// regular file, a symbolic link, a directory or another caller's answers. Results are read from
// the AnswerFile, the note and the disk. The naming mode outlives a single file, so tests that
// change it put it back.
mode_t mode_of(const char* name) {
  struct stat st {};
  EXPECT_EQ(stat(name, &st), 0);
  return st.st_mode & 07777;
}

TEST_F(AnswerFileTest, AnExistingFileIsEmptiedAndKeepsItsMode) {
  // Longer than the new line, so old bytes would show in the read below if the file were not
  // emptied.
  std::ofstream("music.app") << "an older application, longer than the new one\r\n";
  chmod("music.app", 0600);
  AnswerFile file = create_answer_file("music.app");
  write_answer_line(file, "Handle: %s\n", "Quasar");
  close_answer_file(file);
  EXPECT_EQ(file.failure, "");
  // Lines are given with a bare LF and reach the disk as CR LF.
  EXPECT_EQ(read_file("music.app"), "Handle: Quasar\r\n");
  EXPECT_EQ(mode_of("music.app"), 0600u);
}

TEST_F(AnswerFileTest, ASymbolicLinkInItsPlaceIsRefusedAndItsTargetLeftAlone) {
  std::ofstream("precious") << "kept";
  for (const char* target : {"precious", "nowhere"}) {  // to a file, and dangling
    SCOPED_TRACE(target);
    // Removes the previous round's link, not its target; create_symlink would throw if the name
    // still existed.
    std::filesystem::remove("coder.app");
    std::filesystem::create_symlink(target, "coder.app");
    AnswerFile file = create_answer_file("coder.app");
    write_answer_line(file, "Handle: %s\n", "Pixel");
    close_answer_file(file);
    EXPECT_EQ(file.failure, "Is a symbolic link (not followed)");
    EXPECT_EQ(file.text, "Handle: Pixel\n");  // still there to be shown at the end
    EXPECT_TRUE(std::filesystem::is_symlink("coder.app"));
  }
  EXPECT_EQ(read_file("precious"), "kept");
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

}  // namespace
