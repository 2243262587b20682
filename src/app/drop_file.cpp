// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/drop_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t line_count = 11;
// Eleven short lines fit many times over; reading stops here, so that a path such as
// /dev/zero cannot hold the door up.
constexpr std::size_t most_bytes_read = 64 * 1024;
constexpr int most = std::numeric_limits<int>::max();

// The views point into `text`, which has to outlive them. Empty lines count, but a final line end
// starts no further line: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty() && lines.size() < line_count) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A whole decimal number from `low` to `high`, or nothing.
std::optional<int> number(std::string_view s, int low, int high) {
  // from_chars stops at the first character that is no digit, so the end is checked too: " 12 "
  // gives 12, "12x" nothing. A number too large for an int comes back as an error, not as a
  // wrapped value.
  s = trimmed(s);
  int value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string bad_line(int line, const char* what) {
  return "line " + std::to_string(line) + " (" + what + ") is not valid";
}

}  // namespace

DropFileReading read_drop_file(std::string_view text) {
  DropFileReading r;
  DropFile& f = r.file;
  const std::vector<std::string_view> lines = split_lines(text);
  // Counts from 1, as the refusals do. The index is not checked, so it may be called only once the
  // count below has passed.
  auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)]; };
  if (lines.size() < line_count) {
    r.refusal = "it has " + std::to_string(lines.size()) +
                (lines.size() == 1 ? " line" : " lines") + ", not 11";
    return r;
  }

  const auto comm = number(line(1), 0, 2);
  if (!comm) {
    r.refusal = bad_line(1, "comm type 0, 1 or 2");
    return r;
  }
  // The range 0 to 2 checked above makes this cast give one of the named types.
  f.comm = static_cast<CommType>(*comm);
  if (f.comm == CommType::serial) {
    r.refusal =
        "a serial line (comm type 1) is not supported: the door runs over telnet (2) "
        "or on standard input and output (0)";
    return r;
  }
  if (f.comm == CommType::telnet) {
    const auto socket = number(line(2), 0, most);
    if (!socket) {
      r.refusal = bad_line(2, "socket handle");
      return r;
    }
    f.socket = *socket;
  }
  // Refusals above this point leave it false; those below concern the caller, who can be told.
  r.connection_known = true;

  f.baud = line(3);
  f.board = line(4);
  f.user_record = line(5);
  f.real_name = line(6);
  f.handle = line(7);
  f.security = line(8);
  const auto minutes = number(line(9), 0, most);
  const auto emulation = number(line(10), 0, 4);
  const auto node = number(line(11), 0, most);
  if (minutes) f.minutes_left = *minutes;
  if (emulation) f.emulation = static_cast<Emulation>(*emulation);
  if (node) f.node = *node;
  if (!minutes) {
    r.refusal = bad_line(9, "minutes left");
  } else if (!emulation) {
    r.refusal = bad_line(10, "emulation 0 to 4");
  } else if (!node) {
    r.refusal = bad_line(11, "node number");
  } else if (f.emulation == Emulation::ascii) {
    r.refusal = "the caller's terminal is ASCII (emulation 0): the door needs ANSI";
  }
  return r;
}

DropFileReading load_drop_file(const char* path) {
  DropFileReading r;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  std::string text;
  int error = fd < 0 ? errno : 0;
  while (fd >= 0 && text.size() < most_bytes_read) {
    char buf[4096];
    // Asks for no more than the room left, so the text cannot pass the limit.
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, most_bytes_read - text.size()));
    if (n > 0) {
      text.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      // Saved at once, since close may change errno. An interrupted read does not come here: it is
      // tried again.
      if (n < 0) error = errno;
      break;
    }
  }
  if (fd >= 0) ::close(fd);
  // After an error the part already read is dropped, not parsed as a short file.
  if (error) {
    r.refusal = std::string("cannot be read: ") + std::strerror(error);
    return r;
  }
  return read_drop_file(text);
}
