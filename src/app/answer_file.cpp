/*
 * Keeps the answers both in memory and on disk. The first error stays in `failure` and ends
 * writing to the file, while `text` goes on taking every line.
 */
#include "app/answer_file.h"

#include <cerrno>
#include <cstring>

namespace {

void fail(AnswerFile& file, int error) {
  if (file.failure.empty()) file.failure = std::strerror(error);
}

std::string expand(const char* format, const char* answer) {
  // The answer is spliced in, not formatted, so a "%" typed in it stays as typed.
  const char* hole = std::strstr(format, "%s");
  if (!hole) return format;
  return std::string(format, hole) + answer + (hole + 2);
}

}  // namespace

AnswerFile create_answer_file(const char* name) {
  AnswerFile file;
  file.name = name;
  errno = 0;
  file.fp = std::fopen(name, "wb");
  if (!file.fp) fail(file, errno ? errno : EIO);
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
  // Cleared so that an older error is not reported; EIO serves when a call fails without setting
  // errno.
  errno = 0;
  if (std::fwrite(stored.data(), 1, stored.size(), file.fp) != stored.size() ||
      std::fflush(file.fp) != 0)
    fail(file, errno ? errno : EIO);
}

void close_answer_file(AnswerFile& file) {
  if (!file.fp) return;
  errno = 0;
  if (std::fclose(file.fp) != 0) fail(file, errno ? errno : EIO);
  file.fp = nullptr;
}
