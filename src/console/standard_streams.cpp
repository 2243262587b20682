// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void open_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number, which is this one: the ones below are open.
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}
