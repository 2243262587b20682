// SPDX-License-Identifier: GPL-2.0-or-later
// The drop file a bulletin board writes before it starts the door, telling how the caller is
// connected and who he is. Three formats, told apart by the file's name (in either case):
//
// DOOR32.SYS, eleven lines (and any other name is read as this):
//   1 comm type (0 local: stdin and stdout, 1 serial, 2 telnet)   7 the caller's handle
//   2 comm or socket handle                                       8 security level
//   3 baud rate                                                   9 minutes left
//   4 board name and version                                     10 emulation (0 ASCII,
//   5 user record number                                            1 ANSI, 2 Avatar,
//   6 the caller's real name                                        3 RIP, 4 max graphics)
//                                                                11 node number
//
// DOOR.SYS, 52 lines, of which the door reads
//   1 the COM port (COM0: local)     15 security level        26 user record number
//   2 baud rate                      19 minutes left          36 the caller's alias (his
//   4 node number                    20 graphics: GR ANSI,       real name where empty)
//  10 the caller's name                 NG or 7E none
//
// DORINFOn.DEF, 13 lines, the node being the n of its name, of which the door reads
//   1 board name       7 the caller's first name   10 graphics (0 ASCII, 1 ANSI, 2 Avatar)
//   4 the COM port     8 and last name             11 security level
//   5 baud rate                                    12 minutes left
//
// The last two come from boards that talk to their doors over standard input and output,
// which is how the door takes them whatever port they name.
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
  // The one thing refused is that the board says the caller's terminal is ASCII: a terminal
  // that answers as an ANSI one does can still be served.
  bool only_ascii{false};
  bool ok() const { return refusal.empty(); }
};

enum class DropFormat { door32_sys, door_sys, dorinfo_def };
struct DropFileKind {
  DropFormat format{DropFormat::door32_sys};
  int node{0};  // DORINFOn.DEF's n
};
// The format that the file at `path` is in, by its name.
DropFileKind drop_file_kind(std::string_view path);

// Reads the text of a drop file (lines ended by CR LF or LF; more lines than the format has
// are fine). The numbers the door uses must be numbers; the other lines are taken as they
// are.
DropFileReading read_drop_file(std::string_view text, DropFileKind kind = {});
DropFileReading read_door32_sys(std::string_view text);
DropFileReading read_door_sys(std::string_view text);
DropFileReading read_dorinfo_def(std::string_view text, int node);
// Reads the drop file at `path`, in the format its name says; one it cannot read, or that
// is no regular file, is refused, with the reason.
DropFileReading load_drop_file(const char* path);
