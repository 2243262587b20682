// SPDX-License-Identifier: GPL-2.0-or-later
// The page's messages to its web session (web/PROTOCOL.md): keys and text, decoded into BIOS
// key codes. Pure functions over bytes, so that they can be tested and fuzzed alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace web {

// The largest message the page may send.
inline constexpr std::size_t max_page_message_bytes = 4096;

enum class PageMessage : std::uint8_t { keys = 0x01, text = 0x02 };

// What a page's message asked for: the keys it gives, in order; `ok` false when the message
// is malformed (the session then ends the connection).
struct PageInput {
  bool ok{false};
  std::vector<std::uint16_t> keys{};
};
PageInput decode_page_message(std::span<const std::uint8_t> message);

}  // namespace web
