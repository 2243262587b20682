// SPDX-License-Identifier: GPL-2.0-or-later
#include "sysop/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::string kind_reason(mode_t mode) {
  const char* kind = S_ISDIR(mode)    ? "a directory"
                     : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISSOCK(mode) ? "a socket"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                                      : "not a file";
  return std::string("it is ") + kind + ", not a regular file";
}

}  // namespace

Result<int> open_regular_file(const char* path, int flags, mode_t mode) {
  // O_NONBLOCK: a FIFO opens at once (for writing, it fails at once with nobody reading).
  const int fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  struct stat st {};
  if (fd < 0) {
    // ENXIO: a FIFO with nobody reading it, or a socket's name, which open cannot take.
    const int error = errno;
    return failure(error == ENXIO && stat(path, &st) == 0 ? kind_reason(st.st_mode)
                                                          : std::strerror(error));
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return failure(kind_reason(st.st_mode));
  }
  const int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

Result<void> check_regular_file(const char* path) {
  struct stat st {};
  if (stat(path, &st) != 0) {
    if (errno == ENOENT) return {};
    return failure(std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) return failure(kind_reason(st.st_mode));
  return {};
}
