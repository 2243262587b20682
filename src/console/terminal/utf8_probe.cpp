// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/utf8_probe.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <regex>
#include <string_view>

#include "console/terminal/terminal_query.h"

namespace {

// Home, an e with acute (two bytes, one character), then a cursor position request.
constexpr std::string_view probe = "\x1b[H\xC3\xA9\x1b[6n";
// The cursor position report: ESC [ row ; column R.
const std::regex position_report("\x1b\\[[0-9]{1,4};([0-9]{1,4})R");
constexpr std::chrono::milliseconds answer_timeout{200};
// Back home, the row erased from there.
constexpr std::string_view erase_probe = "\x1b[H\x1b[K";

}  // namespace

std::optional<bool> utf8_from_probe_column(int column) {
  if (column == 2) return true;
  if (column > 2) return false;
  return std::nullopt;
}

std::optional<bool> terminal_decodes_utf8(int in_fd, int out_fd, std::string& typed) {
  const auto reply = query_terminal(in_fd, out_fd, probe, position_report, answer_timeout, typed);
  std::string_view erase = erase_probe;
  while (!erase.empty()) {
    const ssize_t n = ::write(out_fd, erase.data(), erase.size());
    if (n > 0)
      erase.remove_prefix(static_cast<std::size_t>(n));
    else if (!(n < 0 && errno == EINTR))
      break;
  }
  if (!reply) return std::nullopt;
  std::smatch m;
  std::regex_match(*reply, m, position_report);
  return utf8_from_probe_column(std::stoi(m[1].str()));
}
