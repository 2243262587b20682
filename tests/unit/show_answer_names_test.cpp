// SPDX-License-Identifier: GPL-2.0-or-later
// Many callers' answer files side by side: the first free name, taken exclusively.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "show/answer_names.h"
#include "temp_dir.h"

namespace {

// Number 1 stands for the plain name and suffixes begin at 2. Without an extension the number goes
// at the end.
TEST(AnswerNames, NumberGoesBeforeTheExtension) {
  EXPECT_EQ(numbered_name("coder.app", 1), "coder.app");
  EXPECT_EQ(numbered_name("coder.app", 2), "coder-2.app");
  EXPECT_EQ(numbered_name("music.app", 13), "music-13.app");
  EXPECT_EQ(numbered_name("answers", 2), "answers-2");
}

class FirstFree : public InTempDir {
 protected:
  // Only the descriptor is closed; the file stays on disk, so the next call finds its name taken.
  // A failed creation is reported here and must not reach close().
  static std::string take(const std::string& dir = ".", mode_t mode = 0666) {
    FreshFile f = create_first_free(dir, "coder.app", mode);
    EXPECT_GE(f.fd, 0) << f.error;
    if (f.fd >= 0) ::close(f.fd);
    return f.name;
  }
};

TEST_F(FirstFree, TakesTheFirstNameNobodyHas) {
  EXPECT_EQ(take(), "coder.app");
  EXPECT_EQ(take(), "coder-2.app");
  // With coder-2.app still there, the next search starts again at the plain name and finds it
  // free. The one after passes the plain name and -2, and so gets -3.
  std::filesystem::remove("coder.app");
  EXPECT_EQ(take(), "coder.app") << "a gap is free again";
  EXPECT_EQ(take(), "coder-3.app");
}

TEST_F(FirstFree, OnlyTheApplicantReadsIt) {
  // A door's or a visitor's file is made 0600: whatever the umask lets through, it is the
  // applicant's alone.
  const mode_t old = umask(0);
  // Under a zero umask the requested mode arrives unmasked, so 0600 can come only from the
  // argument. The old umask is restored before the ASSERT below, which may leave the test early.
  const std::string name = take(".", 0600);
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A regular file, a directory, a link to a file and a dangling link each hold a name, so the
// search moves on to the fifth. The dangling link is the subtle one: a check that follows links
// would call its name free.
TEST_F(FirstFree, NeverTouchesWhatIsThere) {
  std::ofstream("coder.app") << "someone else's answers";
  std::filesystem::create_directory("coder-2.app");
  std::ofstream("victim") << "keep";
  std::filesystem::create_symlink("victim", "coder-3.app");
  std::filesystem::create_symlink("nowhere", "coder-4.app");
  EXPECT_EQ(take(), "coder-5.app");
  EXPECT_EQ(read_file("coder.app"), "someone else's answers");
  EXPECT_EQ(read_file("victim"), "keep");
  EXPECT_FALSE(std::filesystem::exists("nowhere")) << "a dangling link is not followed";
}

TEST_F(FirstFree, InAnotherDirectoryOrNone) {
  std::filesystem::create_directory("node");
  EXPECT_EQ(take("node"), "coder.app");
  EXPECT_TRUE(std::filesystem::exists("node/coder.app"));
  const FreshFile f = create_first_free("missing", "coder.app");
  EXPECT_EQ(f.fd, -1);
  EXPECT_EQ(f.error, ENOENT) << "a failure that is no taken name ends the search";
}

TEST_F(FirstFree, CallersAtTheSameMomentGetAFileEach) {
  constexpr int callers = 8;
  pid_t pids[callers];
  for (pid_t& pid : pids) {
    // Each child inherits the temporary directory as its working directory and races for the same
    // names. It leaves through _exit, so it does not run the exit handlers inherited from the test
    // program.
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FreshFile f = create_first_free(".", "coder.app");
      if (f.fd < 0) _exit(1);
      const std::string mine = "answers of " + std::to_string(getpid());
      const bool ok = write(f.fd, mine.data(), mine.size()) == static_cast<ssize_t>(mine.size());
      _exit(ok ? 0 : 1);
    }
  }
  std::set<std::string> contents;
  // Waiting for every child first means the files are complete when read, and the pid tells the
  // parent what each child wrote.
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    contents.insert("answers of " + std::to_string(pid));
  }
  std::set<std::string> found;
  // Eight callers with nothing removed must fill numbers 1 to 8 without a gap. A shared file or a
  // skipped number would leave some caller's text out of the set.
  for (int n = 1; n <= callers; ++n) found.insert(read_file(numbered_name("coder.app", n)));
  EXPECT_EQ(found, contents) << "every caller's answers, each in a file of its own";
}

}  // namespace
