// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/terminal_query.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Sends a request to the terminal and picks its reply out of the input that follows. write_all
// must get the whole request out before any reading starts; if it fails, the query ends without a
// reply. Input then gathers in one buffer until the pattern matches, the time runs out or the
// input ends, and what is not the reply goes to the caller's typed bytes.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> query_terminal(int in_fd, int out_fd, std::string_view request,
                                          const std::regex& reply,
                                          std::chrono::milliseconds timeout, std::string& typed) {
  using clock = std::chrono::steady_clock;
  // One fixed deadline, so that keys and signals arriving meanwhile do not extend the wait.
  const clock::time_point deadline = clock::now() + timeout;
  std::string got;
  bool reading = write_all(out_fd, request);
  while (reading) {
    std::smatch match;
    // The whole buffer is searched after each read, since a reply may arrive in pieces.
    if (std::regex_search(got, match, reply)) {
      typed += match.prefix().str();
      typed += match.suffix().str();
      return match.str(0);
    }
    // Rounded up, so that a remaining 0.4 ms waits 1 ms instead of counting as time run out.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
    if (left.count() <= 0) break;
    pollfd p{in_fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[256];
    const ssize_t n = ::read(in_fd, buf, sizeof buf);
    if (n > 0) {
      got.append(buf, static_cast<std::size_t>(n));
    } else if (!(n < 0 && (errno == EINTR || errno == EAGAIN))) {
      reading = false;  // the input has ended or failed: no reply can come
    }
  }
  typed += got;
  return std::nullopt;
}
