// SPDX-License-Identifier: GPL-2.0-or-later
// The two ways the terminal backend reaches the other end: a board's connection (a socket
// or pipes, non-blocking, telnet framed) and the controlling terminal (its mode and size).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "console/terminal/transport.h"
#include "peer_bytes.h"

namespace {

using namespace std::string_view_literals;

struct Fds {
  int a{-1};
  int b{-1};
  ~Fds() {
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
  }
};

Fds socket_pair() {
  int sv[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  return {sv[0], sv[1]};
}

// A TCP connection over the loopback: a board's socket and its caller's.
Fds tcp_pair() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  EXPECT_EQ(listen(listener, 1), 0);
  EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int caller = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&address), length), 0);
  const int board = accept(listener, nullptr, nullptr);
  ::close(listener);
  return {board, caller};
}

int send_buffer_of(int fd) {
  int size = 0;
  socklen_t length = sizeof size;
  getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, &length);
  return size;
}

int waiting_at(int fd) {
  int n = 0;
  ioctl(fd, FIONREAD, &n);
  return n;
}

void send_bytes(int fd, std::string_view s) {
  ASSERT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
}

TEST(ConnectionTransport, TelnetFramingBothWays) {
  Fds s = socket_pair();
  ConnectionTransport t(s.a, s.a, Framing::telnet);
  ASSERT_TRUE(t.open());
  send_bytes(s.b, "\xFF\xFB\x01y\xFF\xFF\r\n");
  std::string in;
  EXPECT_EQ(t.read(in), IoStatus::ok);
  EXPECT_EQ(in, "y\xFF\r");
  EXPECT_EQ(t.write("\x1b[1m\xFF"), IoStatus::ok);
  EXPECT_EQ(receive_all(s.b), "\x1b[1m\xFF\xFF");
}

TEST(ConnectionTransport, NothingToReadIsNotAHangUp) {
  Fds s = socket_pair();
  ConnectionTransport t(s.a, s.a, Framing::telnet);
  ASSERT_TRUE(t.open());
  std::string in;
  EXPECT_EQ(t.read(in), IoStatus::ok) << "a non-blocking read with nothing there";
  EXPECT_EQ(in, "");
}

TEST(ConnectionTransport, AStalledCallerNeverBlocksAWrite) {
  Fds s = socket_pair();
  ConnectionTransport t(s.a, s.a, Framing::plain);
  ASSERT_TRUE(t.open());
  const std::string frame(1 << 20, 'x');  // far more than a socket buffer holds
  EXPECT_EQ(t.write(frame), IoStatus::ok);
  EXPECT_TRUE(t.output_pending()) << "the rest is kept";
  EXPECT_EQ(t.write("end"), IoStatus::ok);
  // The caller reads again: everything arrives, in order, once.
  std::string got;
  while (t.output_pending() || got.size() < frame.size() + 3) {
    t.flush();
    got += receive_all(s.b);
  }
  EXPECT_EQ(got.size(), frame.size() + 3);
  EXPECT_EQ(got.substr(got.size() - 4), "xend");
}

// What has not left the machine: kept by the transport, or still in the kernel's queue for
// the other end. A TCP caller's receive buffer holds bytes that have left; a local socket's
// or a pipe's bytes are the machine's until the other end reads them (a local socket counts
// them with the kernel's own bookkeeping on top).
TEST(ConnectionTransport, UnsentBytesAreWhatHasNotLeftTheMachine) {
  struct Case {
    const char* kind;
    Fds (*make)();
    bool left_once_in_peer_buffer;
    bool exact;
  };
  const Case cases[] = {
      {"tcp", tcp_pair, true, true},
      {"unix socket", socket_pair, false, false},
      {"pipe",
       [] {
         int p[2];
         EXPECT_EQ(pipe(p), 0);
         return Fds{p[1], p[0]};
       },
       false, true},
  };
  for (const Case& c : cases) {
    Fds s = c.make();
    ConnectionTransport t(s.b, s.a, Framing::plain);
    ASSERT_TRUE(t.open()) << c.kind;
    EXPECT_EQ(t.unsent_bytes(), 0u) << c.kind;
    const std::string frame(256 * 1024, 'x');  // more than any of them holds
    EXPECT_EQ(t.write(frame), IoStatus::ok) << c.kind;
    poll(nullptr, 0, 50);  // the loopback delivers what the caller's window takes
    const std::size_t in_peer = static_cast<std::size_t>(waiting_at(s.b));
    ASSERT_GT(in_peer, 0u) << c.kind;
    const std::size_t unsent = frame.size() - (c.left_once_in_peer_buffer ? in_peer : 0);
    if (c.exact)
      EXPECT_EQ(t.unsent_bytes(), unsent) << c.kind;
    else
      EXPECT_GE(t.unsent_bytes(), unsent) << c.kind;
    std::string got;
    while (got.size() < frame.size()) {
      t.flush();
      got += receive_all(s.b, 20);
    }
    EXPECT_EQ(t.unsent_bytes(), 0u) << c.kind;
    t.close();
  }
}

// A door's socket keeps only a few frames in the kernel, so that the rest waits where the
// show can see it, and goes back to the board as it came.
TEST(ConnectionTransport, ASocketsSendBufferIsSmallWhileOpenAndGivenBack) {
  Fds s = tcp_pair();
  const int before = send_buffer_of(s.a);
  ConnectionTransport t(s.a, s.a, Framing::telnet);
  ASSERT_TRUE(t.open());
  EXPECT_LE(send_buffer_of(s.a), 16 * 1024);
  EXPECT_LT(send_buffer_of(s.a), before);
  t.close();
  EXPECT_EQ(send_buffer_of(s.a), before);
}

// Where the board gives the line's rate, bytes the caller's own buffers took at once are
// still on the line until that rate has carried them.
TEST(ConnectionTransport, OnALineOfKnownRateBytesAreOnTheWayUntilItCarriedThem) {
  for (const int rate : {0, 1'000}) {
    Fds s = socket_pair();
    ConnectionTransport t(s.a, s.a, Framing::plain, rate);
    ASSERT_TRUE(t.open());
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(t.write(std::string(500, 'x')), IoStatus::ok);
    EXPECT_EQ(receive_all(s.b, 20).size(), 500u) << "the caller's buffer has them all";
    const std::size_t unsent = t.unsent_bytes();
    const double carried =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count() * rate;
    // Without a rate, what the caller took has reached him; with one, the line has
    // carried only what its rate allows since.
    const double expected = rate == 0 ? 0 : 500 - carried;
    EXPECT_LE(unsent, rate == 0 ? 0u : 500u) << rate;
    EXPECT_GE(static_cast<double>(unsent), expected - 1) << rate;
    EXPECT_EQ(t.line_bytes_per_s(), rate);
  }
}

TEST(ConnectionTransport, AHangUpIsSeenOnBothSides) {
  Fds s = socket_pair();
  ConnectionTransport t(s.a, s.a, Framing::telnet);
  ASSERT_TRUE(t.open());
  ::close(s.b);
  s.b = -1;
  std::string in;
  EXPECT_EQ(t.read(in), IoStatus::closed) << "end of input";
  EXPECT_EQ(t.write(std::string(1000, 'x')), IoStatus::closed) << "EPIPE, and no SIGPIPE";
  EXPECT_FALSE(t.output_pending()) << "nothing is kept for a caller who has gone";
}

TEST(ConnectionTransport, PipesOnStdioAndTheirFlagsGivenBack) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  Fds ins{in[0], in[1]}, outs{out[0], out[1]};
  ConnectionTransport t(in[0], out[1], Framing::plain);
  ASSERT_TRUE(t.open());
  EXPECT_TRUE(fcntl(in[0], F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(fcntl(out[1], F_GETFL) & O_NONBLOCK);
  send_bytes(in[1], "ab\r\0"sv);
  std::string got;
  EXPECT_EQ(t.read(got), IoStatus::ok);
  EXPECT_EQ(got, "ab\r");
  EXPECT_EQ(t.write("\xFF"), IoStatus::ok);
  EXPECT_EQ(receive_all(out[0]), "\xFF") << "a plain stream sends 0xFF as it is";
  t.close();
  t.close();
  EXPECT_FALSE(fcntl(in[0], F_GETFL) & O_NONBLOCK);
  EXPECT_FALSE(fcntl(out[1], F_GETFL) & O_NONBLOCK);
}

TEST(ConnectionTransport, DrainGivesUpOnACallerWhoNeverReads) {
  Fds s = socket_pair();
  ConnectionTransport t(s.a, s.a, Framing::plain);
  ASSERT_TRUE(t.open());
  t.write(std::string(1 << 20, 'x'));
  ASSERT_TRUE(t.output_pending());
  EXPECT_EQ(t.drain(50), IoStatus::ok);
  EXPECT_TRUE(t.output_pending());
  EXPECT_FALSE(t.size()) << "a connection has no window size: the screen is 80 x 25";
}

TEST(TtyTransport, RawModeAndSizeAndBack) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_col = 100;
  ws.ws_row = 30;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  Fds fds{master, slave};
  TtyTransport t(slave, slave);
  ASSERT_TRUE(t.open());
  termios mode{};
  tcgetattr(slave, &mode);
  EXPECT_FALSE(mode.c_lflag & (ICANON | ECHO));
  EXPECT_TRUE(mode.c_lflag & ISIG) << "Ctrl-C and Ctrl-Z still work";
  const auto size = t.size();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->columns, 100);
  EXPECT_EQ(size->rows, 30);

  send_bytes(master, "\r\0"sv);
  pollfd readable{slave, POLLIN, 0};  // the bytes cross the pty a moment later
  ASSERT_EQ(poll(&readable, 1, 1000), 1);
  std::string in;
  EXPECT_EQ(t.read(in), IoStatus::ok);
  EXPECT_EQ(in, "\r\0"sv) << "a tty's bytes are not filtered";
  EXPECT_EQ(t.write("\xFF\n"), IoStatus::ok);
  EXPECT_EQ(receive_all(master), "\xFF\n") << "no output processing, no doubling";

  t.close();
  tcgetattr(slave, &mode);
  EXPECT_TRUE(mode.c_lflag & ICANON);
  EXPECT_TRUE(mode.c_lflag & ECHO);
}

}  // namespace
