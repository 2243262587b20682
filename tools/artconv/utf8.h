// SPDX-License-Identifier: GPL-2.0-or-later
// UTF-8 decoding for the screen's text source.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace artconv {

// Decodes the code point that starts at text[at] and moves at past it. A malformed sequence
// (a stray continuation byte, a truncated or overlong sequence, a surrogate, a value past
// U+10FFFF) gives nothing and moves at past its first byte only, so decoding can go on.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at);

}  // namespace artconv
