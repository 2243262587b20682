// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/answer_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "show/answer_names.h"

namespace {

AnswerNaming naming = AnswerNaming::replace;
mode_t file_mode = 0666;
AnswerFileNote note;
// The file a form has open: a run that ends in the middle of the form leaves it to the
// run's teardown to close.
std::FILE* open_fp = nullptr;

void remember(const AnswerFile& file) {
  note.name = file.name;
  note.failure = file.failure;
}

void fail(AnswerFile& file, int error) {
  if (!file.failure.empty()) return;
  // A link in the file's place is refused rather than followed: in a directory others can
  // write, it could point at any file of the applicant's.
  file.failure = error == ELOOP ? "Is a symbolic link (not followed)" : std::strerror(error);
}

std::string expand(const char* format, const char* answer) {
  const char* hole = std::strstr(format, "%s");
  if (!hole) return format;
  return std::string(format, hole) + answer + (hole + 2);
}

}  // namespace

void set_answer_naming(AnswerNaming n) {
  naming = n;
}

void set_answer_file_mode(mode_t mode) {
  file_mode = mode;
}

const AnswerFileNote& answer_file_note() {
  return note;
}

AnswerFile create_answer_file(const char* name) {
  AnswerFile file;
  file.name = name;
  note.form_name = name;
  int fd = -1;
  if (naming == AnswerNaming::first_free) {
    const FreshFile fresh = create_first_free("", name, file_mode);
    fd = fresh.fd;
    errno = fresh.error;
    if (fd >= 0) file.name = fresh.name;
  } else {
    // As fopen's "wb" would, but never through a symbolic link: a regular file is emptied
    // (its mode kept) or created under the umask.
    fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, file_mode);
  }
  if (fd < 0) {
    fail(file, errno ? errno : EIO);
  } else if (!(file.fp = ::fdopen(fd, "wb"))) {
    fail(file, errno ? errno : EIO);
    ::close(fd);
  }
  open_fp = file.fp;
  remember(file);
  return file;
}

void write_answer_line(AnswerFile& file, const char* format, const char* answer) {
  const std::string line = expand(format, answer);
  file.text += line;
  if (!file.fp || !file.failure.empty()) return;
  std::string stored;
  stored.reserve(line.size() + 4);
  for (char c : line) {
    if (c == '\n') stored += '\r';
    stored += c;
  }
  errno = 0;
  if (std::fwrite(stored.data(), 1, stored.size(), file.fp) != stored.size() ||
      std::fflush(file.fp) != 0) {
    fail(file, errno ? errno : EIO);
    remember(file);
  }
}

void close_answer_file(AnswerFile& file) {
  if (!file.fp) return;
  errno = 0;
  if (file.fp == open_fp) open_fp = nullptr;
  if (std::fclose(file.fp) != 0) fail(file, errno ? errno : EIO);
  file.fp = nullptr;
  remember(file);
}

void close_run_answer_file() {
  if (!open_fp) return;
  // Every line went to the system when it was written; what a failing close says now
  // changes nothing the applicant could still see.
  std::fclose(open_fp);
  open_fp = nullptr;
}
