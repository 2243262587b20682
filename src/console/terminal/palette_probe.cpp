// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/palette_probe.h"

#include <chrono>
#include <regex>
#include <string_view>

#include "console/terminal/terminal_query.h"

namespace {

constexpr std::string_view question = "\x1b]4;1;?\x07\x1b[c";
// The colour report (ended by BEL or ST, as the terminal likes), if any, then DA1's reply.
const std::regex answer(
    "(\x1b\\]4;1;rgb:[0-9A-Fa-f]{1,4}/[0-9A-Fa-f]{1,4}/[0-9A-Fa-f]{1,4}(?:\x07|\x1b\\\\))?"
    "\x1b\\[\\?[0-9;]*c");
constexpr std::chrono::milliseconds answer_timeout{200};

}  // namespace

bool terminal_takes_palette(int in_fd, int out_fd, std::string& typed) {
  const auto reply = query_terminal(in_fd, out_fd, question, answer, answer_timeout, typed);
  return reply && reply->rfind("\x1b]4;", 0) == 0;
}
