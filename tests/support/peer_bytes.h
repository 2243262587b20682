// SPDX-License-Identifier: GPL-2.0-or-later
// What the far end of a socket or pipe has been sent: everything readable until it has
// been quiet for `quiet_ms`.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <string>

inline std::string receive_all(int fd, int quiet_ms = 50) {
  std::string got;
  char buf[65536];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, quiet_ms) > 0) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}
