// SPDX-License-Identifier: GPL-2.0-or-later
// What the drop files' readers share: lines as boards end them, numbers as boards write them,
// and the refusals' wording.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drop_text {

// The first `most` lines of `text`, ended by CR LF or LF (the last one perhaps by nothing).
std::vector<std::string_view> lines(std::string_view text, std::size_t most);
std::string_view trimmed(std::string_view s);
// A whole decimal number from `low` to `high`, spaces around it allowed, or nothing.
std::optional<int> number(std::string_view s, int low, int high);
// "COM0:" (a local caller), "COM1:" ...: the port's number, or nothing. The colon may be
// left out, and the letters may be in either case.
std::optional<int> com_port(std::string_view s);
// Whether `s` is `word`, letters in either case, spaces around it allowed.
bool is_word(std::string_view s, std::string_view word);

// "line 9 (minutes left) is not valid"
std::string bad_line(int line, const char* what);
// "it has 10 lines, not 11"
std::string too_few_lines(std::size_t count, std::size_t needed);

}  // namespace drop_text
