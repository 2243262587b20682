// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/telnet.h"

namespace telnet {

void InputFilter::feed(std::span<const unsigned char> in, std::string& out) {
  for (const unsigned char b : in) {
    switch (state_) {
      case State::data:
        if (b == iac && commands_) {
          state_ = State::command;
          break;
        }
        if (after_cr_ && (b == '\0' || b == '\n')) {
          after_cr_ = false;
          break;
        }
        after_cr_ = b == '\r';
        out += static_cast<char>(b);
        break;
      case State::command:
        if (b == iac) {
          // IAC IAC: the data byte 0xFF.
          after_cr_ = false;
          out += static_cast<char>(iac);
          state_ = State::data;
        } else if (b == sb) {
          state_ = State::sub;
        } else if (b >= will && b <= dont) {
          state_ = State::option;
        } else {
          state_ = State::data;  // a two-byte command: NOP, AYT, GA, ...
        }
        break;
      case State::option:
        state_ = State::data;
        break;
      case State::sub:
        if (b == iac) state_ = State::sub_command;
        break;
      case State::sub_command:
        // IAC SE ends it; IAC IAC is a 0xFF inside it, and nothing else may follow an IAC
        // there, so whatever else came stays part of the subnegotiation.
        state_ = b == se ? State::data : State::sub;
        break;
    }
  }
}

void frame_output(std::string_view data, std::string& out) {
  out.reserve(out.size() + data.size());
  for (const char c : data) {
    out += c;
    if (static_cast<unsigned char>(c) == iac) out += c;
  }
}

}  // namespace telnet
