// SPDX-License-Identifier: GPL-2.0-or-later
// The telnet framing of a board's connection (RFC 854), as the door sees it once the board
// has negotiated the session: commands and option subnegotiations are stripped from what
// the caller sends, and never answered; Enter arrives as CR NUL or CR LF and becomes one CR;
// the byte 0xFF travels doubled in both directions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace telnet {

// The command bytes the filter has to tell apart.
constexpr unsigned char iac = 0xFF;   // interpret as command
constexpr unsigned char dont = 0xFE;  // DONT, DO, WONT and WILL take one option byte
constexpr unsigned char will = 0xFB;
constexpr unsigned char sb = 0xFA;  // subnegotiation begins ...
constexpr unsigned char se = 0xF0;  // ... and ends, after an IAC

// Takes the caller's bytes apart as they arrive. A command or a CR pair split between two
// reads is carried over to the next one, so the filter can be fed whatever each read gave.
class InputFilter {
 public:
  // `commands`: the stream is a telnet session. Without it, only the Enter pairs are folded
  // and every other byte is data, 0xFF included.
  explicit InputFilter(bool commands = true) : commands_(commands) {}

  // Appends to `out` the caller's data bytes among `in`.
  void feed(std::span<const unsigned char> in, std::string& out);

 private:
  enum class State : std::uint8_t {
    data,
    command,     // after IAC
    option,      // after WILL, WONT, DO or DONT: one option byte follows
    sub,         // inside a subnegotiation
    sub_command  // after IAC inside a subnegotiation
  };
  bool commands_;
  State state_{State::data};
  // The last data byte was CR: a NUL or LF right after it is the rest of the same Enter.
  bool after_cr_{false};
};

// Appends `data` to `out` as it goes on the wire: every 0xFF doubled.
void frame_output(std::string_view data, std::string& out);

}  // namespace telnet
