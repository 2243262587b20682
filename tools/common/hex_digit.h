// SPDX-License-Identifier: GPL-2.0-or-later
// The value of one hexadecimal digit, as the tools' sources write colours and bytes.
#pragma once

#include <optional>

namespace tools {

// 0-15 for '0'-'9', 'A'-'F' and 'a'-'f'; nullopt for anything else.
constexpr std::optional<int> hex_digit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  return std::nullopt;
}

}  // namespace tools
