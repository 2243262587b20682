// SPDX-License-Identifier: GPL-2.0-or-later
// A caller the door cannot serve: told in one line where his connection is known, the board
// told on stderr, and the door gone with status 2 before anything is shown.
#include "door/door_refusal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "peer_bytes.h"

namespace {

// Refuses the caller of `r`: the status the run ends with, and what the board is told on
// stderr.
std::string refusal_of(const DropFileReading& r, const char* drop_path) {
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    refuse_caller(drop_path, r);
  } catch (const RunEnded& e) {
    status = e.status;
  }
  return std::to_string(status) + " " + testing::internal::GetCapturedStderr();
}

std::string drop_file(const char* comm, const char* socket, const char* emulation) {
  return std::string(comm) + "\r\n" + socket + "\r\n38400\r\nBoard\r\n1\r\nJane\r\nJ\r\n10\r\n" +
         "30\r\n" + emulation + "\r\n1\r\n";
}

TEST(DoorRefusal, TheCallerIsToldWhereHisConnectionIsKnown) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  const std::string s = std::to_string(sv[0]);
  DropFileReading ascii = read_drop_file(drop_file("2", s.c_str(), "0"));
  check_connection(ascii);
  ASSERT_TRUE(ascii.connection_known);
  EXPECT_THAT(
      refusal_of(ascii, "DOOR32.SYS"),
      testing::StartsWith("2 kyxapp: drop file DOOR32.SYS: the caller's terminal is ASCII"));
  EXPECT_EQ(receive_all(sv[1], 100), "This door needs an ANSI terminal\r\n");

  // A caller who has gone already: the board is still told, and no SIGPIPE ends the door.
  close(sv[1]);
  EXPECT_THAT(refusal_of(ascii, "D"), testing::HasSubstr("ASCII"));
  close(sv[0]);
}

TEST(DoorRefusal, NoWordWhereTheConnectionIsUnknown) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  // A handle that names no open descriptor is refused too.
  DropFileReading closed = read_drop_file(drop_file("2", "999", "1"));
  check_connection(closed);
  EXPECT_FALSE(closed.ok());
  EXPECT_FALSE(closed.connection_known);
  EXPECT_THAT(refusal_of(closed, "D"), testing::HasSubstr("socket 999, which is not open"));

  const std::string s = std::to_string(sv[0]);
  DropFileReading open = read_drop_file(drop_file("2", s.c_str(), "1"));
  check_connection(open);
  EXPECT_TRUE(open.ok()) << open.refusal;

  DropFileReading serial = read_drop_file(drop_file("1", s.c_str(), "1"));
  EXPECT_THAT(refusal_of(serial, "D"), testing::StartsWith("2 "));
  EXPECT_THAT(refusal_of(serial, "D"), testing::HasSubstr("serial"));
  EXPECT_EQ(receive_all(sv[1], 100), "") << "a serial line's handle is no socket of ours";
  close(sv[0]);
  close(sv[1]);
}

TEST(DoorRefusal, TheLineForTheCaller) {
  EXPECT_STREQ(refusal_for_caller(read_drop_file(drop_file("0", "0", "0"))),
               "This door needs an ANSI terminal");
  EXPECT_STREQ(refusal_for_caller(read_drop_file(drop_file("0", "0", "x"))),
               "This door cannot start: the board's drop file is not valid");
}

}  // namespace
