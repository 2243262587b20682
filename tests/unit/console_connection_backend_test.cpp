// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal backend over a board's connection: a caller who stops reading never holds
// the show up, and when he reads again he gets the screen as it is now, once.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "console/machine.h"
#include "console/terminal/terminal_backend.h"
#include "peer_bytes.h"

namespace {

// Every cell of the screen: `ch` in a colour that changes with `step`, so that each frame
// resends the whole screen.
void fill(Machine& m, std::uint8_t ch, int step) {
  for (Cell& c : m.video) c = Cell{ch, static_cast<std::uint8_t>(0x01 + step % 14)};
  ++m.generation;
}

TEST(ConnectionBackend, AStalledCallerHoldsNothingUpAndGetsTheLatestScreen) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  ConnectionTransport connection(sv[0], sv[0], Framing::telnet);
  TerminalBackend backend(connection, ColourMode::bbs16, false);
  ASSERT_TRUE(backend.enter_raw_mode());
  Machine m;
  m.cursor_type = CursorType::hidden;

  // Hundreds of whole screens, far more than the socket holds, while the caller reads none.
  for (int step = 0; step < 300; ++step) {
    fill(m, 'a', step);
    backend.present(m);
  }
  fill(m, 'z', 0);  // the last screen
  backend.present(m);

  // The caller reads again: at the waits the door sends what was kept, then the last screen.
  std::string got;
  const std::string last_row(80, 'z');
  for (int i = 0; i < 500 && got.find(last_row) == std::string::npos; ++i) {
    backend.wait_input(m, backend.now_us() + 5'000);
    got += receive_all(sv[1], 20);
  }
  for (int i = 0; i < 10; ++i) {
    backend.wait_input(m, backend.now_us() + 5'000);
    got += receive_all(sv[1], 20);
  }
  // Once the caller has everything, the last screen is all he is sent: no frame that was
  // kept back follows it.
  const std::size_t first_z = got.find('z');
  ASSERT_NE(first_z, std::string::npos);
  EXPECT_EQ(got.find('a', first_z), std::string::npos);
  EXPECT_NE(got.find(last_row, first_z), std::string::npos);
  EXPECT_LT(got.size(), 300u * 2000u) << "frames the caller was not reading are not all sent";
  close(sv[1]);
  close(sv[0]);
}

// A caller over the loopback whose receive buffer is as small as a modem's: what he has not
// taken waits in the door's socket, where the kernel counts it.
struct SlowCaller {
  int door{-1};
  int caller{-1};
  SlowCaller() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    caller = socket(AF_INET, SOCK_STREAM, 0);
    const int receive_buffer = 4096;
    setsockopt(caller, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    connect(caller, reinterpret_cast<sockaddr*>(&address), length);
    door = accept(listener, nullptr, nullptr);
    close(listener);
  }
  ~SlowCaller() {
    close(caller);
    close(door);
  }
};

// Frames go out as the line takes them, not as the kernel would buffer them: while the
// socket still holds unsent bytes, a new screen waits, and once the caller has caught up the
// screen as it is then follows by itself, without a further present.
TEST(ConnectionBackend, AFrameWaitsWhileTheSocketHoldsUnsentBytes) {
  SlowCaller line;
  ConnectionTransport connection(line.door, line.door, Framing::telnet);
  TerminalBackend backend(connection, ColourMode::bbs16, false);
  ASSERT_TRUE(backend.enter_raw_mode());
  Machine m;
  m.cursor_type = CursorType::hidden;

  for (int step = 0; step < 40 && connection.unsent_bytes() == 0; ++step) {
    fill(m, 'a', step);
    backend.present(m);
    poll(nullptr, 0, 5);  // the loopback fills the caller's window
  }
  const std::size_t unsent = connection.unsent_bytes();
  ASSERT_GT(unsent, 0u) << "the caller's window is full";
  for (int step = 0; step < 100; ++step) {
    fill(m, 'b', step);
    backend.present(m);
  }
  EXPECT_EQ(connection.unsent_bytes(), unsent) << "no frame went out while the line was busy";
  fill(m, 'z', 0);  // the last screen
  backend.present(m);

  // The caller reads; the door only waits, as it does at a key poll.
  std::string got;
  const std::string last_row(80, 'z');
  for (int i = 0; i < 200 && got.find(last_row) == std::string::npos; ++i) {
    backend.wait_input(m, backend.now_us() + 50'000);
    got += receive_all(line.caller, 5);
  }
  EXPECT_EQ(got.find('b'), std::string::npos) << "a screen the line had no time for";
  EXPECT_NE(got.find(last_row), std::string::npos);
}

// Everything the caller has been sent so far, the door only waiting (as at a key poll)
// until `done` says it has what it needs, or a few seconds have gone.
template <typename Done>
std::string waited_for(TerminalBackend& backend, Machine& m, int caller, Done done) {
  std::string got;
  for (int i = 0; i < 400 && !done(got); ++i) {
    backend.wait_input(m, backend.now_us() + 10'000);
    got += receive_all(caller, 1);
  }
  return got;
}

// On a line whose rate the board gives, a frame that only recolours the screen (a fade's
// step) is left out when the line would bring it too late; the next change of the cells takes
// the colours along, and colours that then stand still go out by themselves.
TEST(ConnectionBackend, OnASlowLineAStepOfColoursThatWouldComeLateIsLeftOut) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  // A whole screen (about 2 KB here) takes half a second on this line: longer than a step of
  // colours may be late, short enough for the test.
  ConnectionTransport connection(sv[0], sv[0], Framing::plain, 4'000);
  TerminalBackend backend(connection, ColourMode::bbs16, false);
  ASSERT_TRUE(backend.enter_raw_mode());
  Machine m;
  m.cursor_type = CursorType::hidden;
  for (Cell& c : m.video) c = Cell{'a', 0x01};  // blue: DAC entry 1
  ++m.generation;
  backend.present(m);
  const auto line_clear = [&](const std::string&) { return connection.unsent_bytes() == 0; };
  ASSERT_NE(waited_for(backend, m, sv[1], line_clear).size(), 0u);
  ASSERT_EQ(connection.unsent_bytes(), 0u);

  const auto recolour = [&](DacEntry e) {
    m.dac[1] = e;
    ++m.generation;
  };
  recolour({42, 0, 0});  // every cell turns red: a step of colours alone
  backend.present(m);
  EXPECT_EQ(receive_all(sv[1], 20), "") << "the whole screen again would come too late";

  m.video[0].ch = 'b';  // a change of the cells goes out, in the colours of now
  ++m.generation;
  backend.present(m);
  const std::string with_cells = receive_all(sv[1], 20);
  EXPECT_NE(with_cells.find("31;40m"), std::string::npos) << "red";
  EXPECT_NE(with_cells.find('b'), std::string::npos);
  waited_for(backend, m, sv[1], line_clear);
  ASSERT_EQ(connection.unsent_bytes(), 0u);

  recolour({0, 42, 0});  // green, and then the screen rests
  backend.present(m);
  const std::string rested = waited_for(backend, m, sv[1], [](const std::string& got) {
    return got.find("32;40m") != std::string::npos;
  });
  EXPECT_NE(rested.find("32;40m"), std::string::npos) << "colours that stand still go out";
  close(sv[1]);
  close(sv[0]);
}

}  // namespace
