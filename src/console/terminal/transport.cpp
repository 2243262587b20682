// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/transport.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>

namespace {

constexpr std::size_t read_chunk = 512;
// A door socket's send buffer, as asked of the kernel (which doubles it for its own
// accounting): a few frames' worth, enough to keep a fast line busy.
constexpr int connection_send_buffer_bytes = 4096;

// What a failed read or write means: the other end has gone, or try again later.
IoStatus status_of_error(int error) {
  switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return IoStatus::ok;
    case EINTR:
      return IoStatus::interrupted;
    default:
      return IoStatus::closed;  // ECONNRESET, EPIPE, EIO of a hung-up tty, ...
  }
}

bool is_socket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// Sets O_NONBLOCK on `fd` and answers the flags it had, or -1.
int make_non_blocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return -1;
  return flags;
}

bool is_tcp(int fd) {
  int protocol = 0;
  socklen_t size = sizeof protocol;
  return getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) == 0 && protocol == IPPROTO_TCP;
}

// What the kernel holds of `request`'s kind for `fd` (0 where it cannot tell).
std::size_t queued_in_kernel(int fd, unsigned long request) {
  int bytes = 0;
  return ioctl(fd, request, &bytes) == 0 && bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

}  // namespace

std::size_t Transport::unsent_bytes() {
  return queued_.size() + on_the_way_bytes();
}

IoStatus Transport::send_queued(int fd, bool socket) {
  while (!queued_.empty()) {
    const ssize_t n = socket ? ::send(fd, queued_.data(), queued_.size(), MSG_NOSIGNAL)
                             : ::write(fd, queued_.data(), queued_.size());
    if (n > 0) {
      queued_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return IoStatus::ok;
    const IoStatus s = status_of_error(errno);
    if (s == IoStatus::closed) queued_.clear();
    return s;
  }
  return IoStatus::ok;
}

// ---- The controlling terminal ---------------------------------------------------------------

bool TtyTransport::open() {
  // The mode to give back is read afresh each time: after a suspend, the shell's may differ.
  if (!raw_) {
    if (tcgetattr(in_fd_, &saved_mode_) != 0) return false;
    saved_ = true;
  }
  termios raw = saved_mode_;
  // Bytes as they come: no line editing, no echo, no CR/LF or flow-control translation. The
  // signal keys stay: Ctrl-C ends the run and Ctrl-Z suspends it.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Started in the background, the call stops the process until `fg` and then fails with
  // EINTR: it is made again, now in the foreground.
  while (tcsetattr(in_fd_, TCSANOW, &raw) != 0)
    if (errno != EINTR) return false;
  raw_ = true;
  return true;
}

void TtyTransport::close() {
  if (!raw_) return;
  tcsetattr(in_fd_, TCSANOW, &saved_mode_);
  raw_ = false;
}

IoStatus TtyTransport::read(std::string& out) {
  // A wake-up can find nothing to read: the shell, taking the terminal back on Ctrl-Z, may
  // have had the byte. The descriptor blocks, and a read would wait there for the next key.
  int available = 0;
  if (ioctl(in_fd_, FIONREAD, &available) == 0 && available == 0) return IoStatus::ok;
  char buf[read_chunk];
  const ssize_t n = ::read(in_fd_, buf, sizeof buf);
  if (n > 0) {
    out.append(buf, static_cast<std::size_t>(n));
    return IoStatus::ok;
  }
  // A terminal that another process group holds now refuses the read (SIGTTIN ignored):
  // nothing to read for now, not a hang-up.
  if (n < 0 && errno == EIO && !in_foreground()) return IoStatus::ok;
  return n == 0 ? IoStatus::closed : status_of_error(errno);
}

bool TtyTransport::in_foreground() const {
  // A terminal that has hung up has no owner to ask: the caller finds out by reading it.
  const pid_t owner = tcgetpgrp(in_fd_);
  return owner < 0 || owner == getpgrp();
}

IoStatus TtyTransport::write(std::string_view bytes) {
  queued_.append(bytes);
  return flush();
}

IoStatus TtyTransport::flush() {
  for (;;) {
    const IoStatus s = send_queued(out_fd_, false);
    if (s != IoStatus::ok || queued_.empty()) return s;
    // The terminal takes no more for now (a non-blocking descriptor): wait until it does,
    // or until a signal comes.
    pollfd p[2] = {{out_fd_, POLLOUT, 0}, {interrupt_fd_, POLLIN, 0}};
    if (poll(p, 2, -1) < 0 && errno == EINTR) return IoStatus::interrupted;
    if (p[1].revents & POLLIN) return IoStatus::interrupted;
  }
}

std::size_t TtyTransport::on_the_way_bytes() {
  return queued_in_kernel(out_fd_, TIOCOUTQ);
}

std::optional<TerminalSize> TtyTransport::size() const {
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
  return TerminalSize{ws.ws_col, ws.ws_row};
}

// ---- A board's connection -------------------------------------------------------------------

bool ConnectionTransport::open() {
  socket_ = is_socket(out_fd_);
  tcp_ = socket_ && is_tcp(out_fd_);
  // A local socket's peer is the one who reads: its queue shows him as he is already.
  if (tcp_ && saved_send_buffer_ < 0) {
    int size = 0;
    socklen_t length = sizeof size;
    if (getsockopt(out_fd_, SOL_SOCKET, SO_SNDBUF, &size, &length) == 0) {
      saved_send_buffer_ = size / 2;  // the kernel reports twice what was asked of it
      setsockopt(out_fd_, SOL_SOCKET, SO_SNDBUF, &connection_send_buffer_bytes,
                 sizeof connection_send_buffer_bytes);
    }
  }
  if (saved_in_flags_ < 0) saved_in_flags_ = make_non_blocking(in_fd_);
  if (saved_out_flags_ < 0 && out_fd_ != in_fd_) saved_out_flags_ = make_non_blocking(out_fd_);
  closed_ = false;
  return saved_in_flags_ >= 0 && (out_fd_ == in_fd_ || saved_out_flags_ >= 0);
}

void ConnectionTransport::close() {
  if (closed_) return;
  closed_ = true;
  if (saved_in_flags_ >= 0) fcntl(in_fd_, F_SETFL, saved_in_flags_);
  if (saved_out_flags_ >= 0) fcntl(out_fd_, F_SETFL, saved_out_flags_);
  saved_in_flags_ = saved_out_flags_ = -1;
  if (saved_send_buffer_ >= 0)
    setsockopt(out_fd_, SOL_SOCKET, SO_SNDBUF, &saved_send_buffer_, sizeof saved_send_buffer_);
  saved_send_buffer_ = -1;
}

std::size_t ConnectionTransport::on_the_way_bytes() {
  const Clock::time_point now = Clock::now();
  const std::size_t queued = queued_in_kernel_now();
  look(now, queued);
  return std::max(queued, on_the_line(now));
}

void ConnectionTransport::look(Clock::time_point now, std::size_t queued) {
  if (line_bytes_per_s() <= 0) return;  // no rate told: nothing to hold it against
  // A local socket counts its own bookkeeping in its queue: what has left never shrinks.
  if (handed_bytes_ > queued)
    left_bytes_ = std::max<std::uint64_t>(left_bytes_, handed_bytes_ - queued);
  LineLook l;
  l.time_us = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  l.left = left_bytes_;
  l.queued = queued;
  l.window = peer_window();
  meter_.look(l);
}

std::optional<LineLook::Window> ConnectionTransport::peer_window() const {
  if (!tcp_) return std::nullopt;
  tcp_info info{};
  socklen_t length = sizeof info;
  // A kernel older than the peer's window in TCP_INFO answers a shorter record.
  if (getsockopt(out_fd_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
      length < offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd)
    return std::nullopt;
  LineLook::Window w;
  w.room = info.tcpi_snd_wnd;
  w.in_flight = info.tcpi_unacked > 0;
  // As TCP allows for an answer before it sends again: the smoothed round trip and four
  // times its variation.
  w.round_trip_us = std::int64_t{info.tcpi_rtt} + 4 * std::int64_t{info.tcpi_rttvar};
  return w;
}

std::size_t ConnectionTransport::queued_in_kernel_now() const {
  // On TCP, what has left the machine is what has been sent, acknowledged or not: a long
  // round trip does not hold frames back. Elsewhere the bytes the peer has not read yet.
  if (tcp_) return queued_in_kernel(out_fd_, SIOCOUTQNSD);
  if (socket_) return queued_in_kernel(out_fd_, SIOCOUTQ);
  return queued_in_kernel(out_fd_, FIONREAD);  // a pipe holds what the board has not read
}

IoStatus ConnectionTransport::read(std::string& out) {
  unsigned char buf[read_chunk];
  for (;;) {
    const ssize_t n = ::read(in_fd_, buf, sizeof buf);
    if (n > 0) {
      filter_.feed(std::span(buf, static_cast<std::size_t>(n)), out);
      return IoStatus::ok;
    }
    if (n == 0) return IoStatus::closed;
    const IoStatus s = status_of_error(errno);
    if (s != IoStatus::interrupted) return s;
  }
}

IoStatus ConnectionTransport::write(std::string_view bytes) {
  if (framing_ == Framing::telnet)
    telnet::frame_output(bytes, queued_);
  else
    queued_.append(bytes);
  return flush();
}

IoStatus ConnectionTransport::flush() {
  const std::size_t before = queued_.size();
  const bool metered = line_bytes_per_s() > 0;
  // The meter sees the way out just before the kernel takes more and just after: between
  // such looks the kernel's queue only shrinks.
  if (metered && before > 0) look(Clock::now(), queued_in_kernel_now());
  IoStatus s;
  do {
    s = send_queued(out_fd_, socket_);
  } while (s == IoStatus::interrupted);
  handed_bytes_ += before - std::min(before, queued_.size());
  if (metered && s == IoStatus::ok && queued_.size() < before) {
    const Clock::time_point now = Clock::now();
    line_backlog_bytes_ = static_cast<double>(on_the_line(now) + (before - queued_.size()));
    line_since_ = now;
    look(now, queued_in_kernel_now());
  }
  return s;
}

std::size_t ConnectionTransport::on_the_line(Clock::time_point now) const {
  const int rate = line_bytes_per_s();
  if (rate <= 0) return 0;
  const double carried = std::chrono::duration<double>(now - line_since_).count() * rate;
  return line_backlog_bytes_ > carried ? static_cast<std::size_t>(line_backlog_bytes_ - carried)
                                       : 0;
}

IoStatus ConnectionTransport::drain(int timeout_ms) {
  using clock = std::chrono::steady_clock;
  const auto until = clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const IoStatus s = flush();
    if (s == IoStatus::closed || queued_.empty()) return s;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - clock::now()).count();
    if (left <= 0) return IoStatus::ok;
    pollfd p{out_fd_, POLLOUT, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}
