// SPDX-License-Identifier: GPL-2.0-or-later
#include "door/door_refusal.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int connection_fd(const DropFile& f) {
  return f.comm == CommType::telnet ? f.socket : STDOUT_FILENO;
}

// One write, never raising SIGPIPE: a caller who has gone already is simply not told.
void send_line(int fd, const std::string& line) {
  if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) >= 0 || errno != ENOTSOCK) return;
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  if (::write(fd, line.data(), line.size()) < 0) {
    // Gone already: the line on stderr still tells the board.
  }
  sigaction(SIGPIPE, &old, nullptr);
}

}  // namespace

const char* refusal_for_caller(const DropFileReading& r) {
  if (r.file.emulation == Emulation::ascii) return "This door needs an ANSI terminal";
  return "This door cannot start: the board's drop file is not valid";
}

void check_connection(DropFileReading& r) {
  if ((!r.ok() && !r.only_ascii) || r.file.comm != CommType::telnet) return;
  struct stat st {};
  if (fcntl(r.file.socket, F_GETFD) < 0) {
    r.refusal = "line 2 names socket " + std::to_string(r.file.socket) + ", which is not open";
  } else if (fstat(r.file.socket, &st) != 0 || !S_ISSOCK(st.st_mode)) {
    // A file, a pipe or the board's own terminal: the screen must never go there.
    r.refusal =
        "line 2 names descriptor " + std::to_string(r.file.socket) + ", which is not a socket";
  } else {
    return;
  }
  r.connection_known = false;
  r.only_ascii = false;
}

void refuse_caller(const char* drop_path, const DropFileReading& r) {
  if (r.connection_known)
    send_line(connection_fd(r.file), std::string(refusal_for_caller(r)) + "\r\n");
  std::fprintf(stderr, "kyxapp: drop file %s: %s\n", drop_path, r.refusal.c_str());
  throw refused(door_refused_status);
}
