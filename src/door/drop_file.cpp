// SPDX-License-Identifier: GPL-2.0-or-later
#include "door/drop_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>

#include "door/drop_file_text.h"
#include "sysop/regular_file.h"

using drop_text::bad_line;
using drop_text::number;

namespace {

constexpr std::size_t door32_lines = 11;
// A few short lines fit many times over; reading stops here, so that no file can hold the
// door up however large it is.
constexpr std::size_t most_bytes_read = 64 * 1024;
constexpr int most = std::numeric_limits<int>::max();

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

DropFileKind drop_file_kind(std::string_view path) {
  const std::string name = lower(path.substr(path.rfind('/') + 1));
  if (name == "door.sys") return {DropFormat::door_sys, 0};
  constexpr std::string_view head = "dorinfo", tail = ".def";
  if (name.size() > head.size() + tail.size() && name.starts_with(head) && name.ends_with(tail)) {
    const std::string_view n =
        std::string_view(name).substr(head.size(), name.size() - head.size() - tail.size());
    if (const auto node = number(n, 0, most);
        node && std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return {DropFormat::dorinfo_def, *node};
  }
  return {DropFormat::door32_sys, 0};
}

DropFileReading read_drop_file(std::string_view text, DropFileKind kind) {
  switch (kind.format) {
    case DropFormat::door_sys:
      return read_door_sys(text);
    case DropFormat::dorinfo_def:
      return read_dorinfo_def(text, kind.node);
    case DropFormat::door32_sys:
      break;
  }
  return read_door32_sys(text);
}

DropFileReading read_door32_sys(std::string_view text) {
  DropFileReading r;
  DropFile& f = r.file;
  const std::vector<std::string_view> lines = drop_text::lines(text, door32_lines);
  auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)]; };
  if (lines.size() < door32_lines) {
    r.refusal = drop_text::too_few_lines(lines.size(), door32_lines);
    return r;
  }

  const auto comm = number(line(1), 0, 2);
  if (!comm) {
    r.refusal = bad_line(1, "comm type 0, 1 or 2");
    return r;
  }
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
    r.only_ascii = true;
  }
  return r;
}

DropFileReading load_drop_file(const char* path) {
  DropFileReading r;
  const Result<int> opened = open_regular_file(path, O_RDONLY, 0);
  if (!opened.ok()) {
    r.refusal = "cannot be read: " + opened.why();
    return r;
  }
  const int fd = opened.value();
  std::string text;
  int error = 0;
  while (text.size() < most_bytes_read) {
    char buf[4096];
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, most_bytes_read - text.size()));
    if (n > 0) {
      text.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      if (n < 0) error = errno;
      break;
    }
  }
  ::close(fd);
  if (error) {
    r.refusal = std::string("cannot be read: ") + std::strerror(error);
    return r;
  }
  return read_drop_file(text, drop_file_kind(path));
}
