/*
 * Turns a finished run into one tab-separated line and appends it to a log file. The line is built
 * whole, newline included, so that the appender can hand it to a single write.
 */
#include "app/sysop_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Control bytes become '?', so a tab or newline inside a field cannot shift the columns or split
// the line. Bytes from 0x80 up pass unchanged: the cast keeps a signed char from comparing as
// negative.
std::string shown(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

std::string end_of(const RunRecord& r) {
  switch (r.end) {
    case RunEnd::done:
      return "done";
    case RunEnd::hang_up:
      return "hang-up";
    case RunEnd::time:
      return "time";
    case RunEnd::idle:
      return "idle";
    case RunEnd::signal: {
      // Null for a number without a name, which is then logged as digits; 15 gives "signal
      // SIGTERM".
      const char* name = sigabbrev_np(r.signal);
      return "signal " + (name ? "SIG" + std::string(name) : std::to_string(r.signal));
    }
  }
  return {};
}

}  // namespace

std::string sysop_log_line(const RunRecord& r) {
  char when[32] = "";
  std::tm local{};
  if (localtime_r(&r.ended, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  std::string file = "-";
  if (!r.failure.empty())
    file = (r.answer_file.empty() ? "answers" : shown(r.answer_file)) +
           " not written: " + shown(r.failure);
  else if (!r.answer_file.empty())
    file = shown(r.answer_file);
  const std::string node = !r.address.empty() ? shown(r.address)
                           : r.node < 0       ? "local"
                                              : "node " + std::to_string(r.node);
  const std::string handle = r.node < 0 && r.handle.empty() ? "-" : shown(r.handle);
  return std::string(when) + '\t' + node + '\t' + handle + '\t' +
         (r.trade.empty() ? "none" : r.trade) + '\t' + file + '\t' + end_of(r) + '\n';
}

bool append_sysop_log(const char* path, const std::string& line) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ssize_t n;
  // Only a write interrupted before it wrote anything is repeated. A short write is not continued,
  // since its rest could land after another process's line; it counts as failure.
  do n = ::write(fd, line.data(), line.size());
  while (n < 0 && errno == EINTR);
  const bool whole = n == static_cast<ssize_t>(line.size());
  return ::close(fd) == 0 && whole;
}
