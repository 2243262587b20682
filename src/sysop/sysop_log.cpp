// SPDX-License-Identifier: GPL-2.0-or-later
#include "sysop/sysop_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sysop/regular_file.h"

namespace {

// Control characters, the C1 ones (0x80 to 0x9F) among them, whether as raw bytes or as
// UTF-8 (0xC2 then 0x80 to 0x9F), each shown as one '?': a terminal reading the log takes
// 0x9B as CSI.
std::string shown(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1 = c >= 0x80 && c <= 0x9F;
    // The bound on i + 1 keeps a 0xC2 that ends the text from being paired with a byte past it.
    const bool c1_utf8 = c == 0xC2 && i + 1 < text.size() &&
                         static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                         static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    // Skips the second byte, so that the pair gives one '?' and not two.
    if (c1_utf8) ++i;
    // Tab and newline are below 0x20, so a handle holding either cannot add a field or a line to
    // the log.
    s += c < 0x20 || c == 0x7F || c1 || c1_utf8 ? '?' : text[i];
  }
  return s;
}

std::string end_of(const RunRecord& r) {
  switch (r.end) {
    case RunEnd::done:
      return "done";
    case RunEnd::refused:
      return "refused";
    case RunEnd::hang_up:
      return "hang-up";
    case RunEnd::time:
      return "time";
    case RunEnd::idle:
      return "idle";
    case RunEnd::signal: {
      // sigabbrev_np gives the name without its prefix, "TERM" for SIGTERM, and null for a number
      // it does not know; the number itself is logged then.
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
  // If the time cannot be converted, the field stays empty and the line is still written.
  if (localtime_r(&r.ended, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  std::string file = "-";
  // A failure wins over the file's name, so a file that was named but not fully written is not
  // logged as a good one.
  if (!r.failure.empty())
    file = (r.answer_file.empty() ? "answers" : shown(r.answer_file)) +
           " not written: " + shown(r.failure);
  else if (!r.answer_file.empty())
    file = shown(r.answer_file);
  const std::string node = !r.address.empty() ? shown(r.address)
                           : r.node < 0       ? "local"
                                              : "node " + std::to_string(r.node);
  // The "-" is for local runs without a handle; on a node an empty handle leaves the field empty.
  const std::string handle = r.node < 0 && r.handle.empty() ? "-" : shown(r.handle);
  return std::string(when) + '\t' + node + '\t' + handle + '\t' +
         (r.trade.empty() ? "none" : r.trade) + '\t' + file + '\t' + end_of(r) + '\n';
}

bool append_sysop_log(const char* path, const std::string& line, mode_t mode) {
  const Result<int> opened = open_regular_file(path, O_WRONLY | O_CREAT | O_APPEND, mode);
  if (!opened.ok()) return false;
  const int fd = opened.value();
  ssize_t n;
  // Only a write interrupted before it wrote anything is repeated. A short write counts as
  // failure, since a second write could land after another caller's line.
  do n = ::write(fd, line.data(), line.size());
  while (n < 0 && errno == EINTR);
  const bool whole = n == static_cast<ssize_t>(line.size());
  // close comes first in the test so that the descriptor is released even when the write failed.
  return ::close(fd) == 0 && whole;
}

Result<void> check_log_file(const std::string& log_path) {
  if (log_path.empty()) return {};
  return check_regular_file(log_path.c_str());
}
