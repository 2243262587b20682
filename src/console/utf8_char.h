// SPDX-License-Identifier: GPL-2.0-or-later
// One UTF-8 character at the start of a run of bytes, strictly: no overlong forms, no
// surrogates, nothing beyond U+10FFFF. Typed text is read with it wherever it comes from.
#pragma once

#include <cstddef>
#include <span>

namespace utf8 {

enum class Read {
  character,  // `length` bytes make the character `u`
  need_more,  // a proper prefix of a character; more bytes may finish it
  malformed,  // the first `length` bytes make no character and are to be passed over
};

struct Char {
  Read result{Read::character};
  std::size_t length{0};
  char32_t u{0};
};

// Reads the character at the start of `in` (not empty). `final`: no more bytes are coming,
// so a character cut short is malformed, all of it, instead of need_more.
Char read_char(std::span<const unsigned char> in, bool final);

}  // namespace utf8
