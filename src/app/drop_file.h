// SPDX-License-Identifier: GPL-2.0-or-later
// The drop file a bulletin board writes before it starts the door: DOOR32.SYS, eleven lines
// telling how the caller is connected and who he is.
//
//   1 comm type (0 local: stdin and stdout, 1 serial, 2 telnet)   7 the caller's handle
//   2 comm or socket handle                                       8 security level
//   3 baud rate                                                   9 minutes left
//   4 board name and version                                     10 emulation (0 ASCII,
//   5 user record number                                            1 ANSI, 2 Avatar,
//   6 the caller's real name                                        3 RIP, 4 max graphics)
//                                                                11 node number
#pragma once

#include <string>
#include <string_view>

enum class CommType { local = 0, serial = 1, telnet = 2 };
enum class Emulation { ascii = 0, ansi = 1, avatar = 2, rip = 3, max_graphics = 4 };

struct DropFile {
  CommType comm{CommType::local};
  int socket{-1};  // the inherited connection, for telnet
  std::string baud{};
  std::string board{};
  std::string user_record{};
  std::string real_name{};
  std::string handle{};
  std::string security{};
  int minutes_left{0};
  Emulation emulation{Emulation::ansi};
  int node{0};
};

struct DropFileReading {
  DropFile file{};
  // Why the door cannot run for this caller; empty when it can.
  std::string refusal{};
  // Lines 1 and 2 name a connection the door can write to, so the caller can be told.
  bool connection_known{false};
  bool ok() const { return refusal.empty(); }
};

// Reads the text of a drop file (lines ended by CR LF or LF; more than eleven lines is
// fine). The numbers the door uses must be numbers; the other lines are taken as they are.
DropFileReading read_drop_file(std::string_view text);
// Reads the drop file at `path`; one it cannot read is refused, with the reason.
DropFileReading load_drop_file(const char* path);
