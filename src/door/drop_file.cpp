// SPDX-License-Identifier: GPL-2.0-or-later
// A drop file known by its name, and its one opening: the file read whole, its text handed to
// the reader of its format.
#include "door/drop_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include "door/drop_file_text.h"
#include "sysop/regular_file.h"

using drop_text::number;

namespace {

// A few short lines fit many times over; reading stops here, so that no file can hold the
// door up however large it is.
constexpr std::size_t most_bytes_read = 64 * 1024;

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
    if (const auto node = number(n);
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
