// SPDX-License-Identifier: GPL-2.0-or-later
// The two ways the terminal backend reaches the other end: a board's connection (a socket
// or pipes, non-blocking, telnet framed) and the controlling terminal (its mode and size).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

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
