// SPDX-License-Identifier: GPL-2.0-or-later
// Terminal input bytes -> PC BIOS key codes (scan code << 8 | character, as the keyboard
// buffers them and int 16h function 10h returns them, US layout; console/pc_keys.h has them
// all). A pure function over bytes, so the terminal backend only buffers input, calls decode,
// and queues what it answers. The cursor and editing keys are the grey ones (Up 0x48E0).
//
// Key codes are never raw bytes: printable text carries its key's scan code, code page 437
// characters beyond ASCII carry scan code 0, extended keys carry character 0. No input ever
// decodes to 0x0000, the "no key waiting" answer of the keyboard poll.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace keys {

enum class Decode {
  key,        // `length` bytes make the key `code`
  need_more,  // the bytes so far are a proper prefix of something longer; length is 0
  drop,       // `length` bytes make no key and are to be discarded
};

struct Decoded {
  Decode result{Decode::drop};
  std::size_t length{0};
  std::uint16_t code{0};
};

// No answer is need_more once this many bytes are buffered: an over-long escape sequence is
// dropped instead, so a buffer of this size never stalls.
constexpr std::size_t max_sequence_bytes = 64;

// Decodes the key at the start of `input`. `utf8`: the terminal sends UTF-8 text (else raw
// code page 437 bytes). `final`: no more bytes are coming for now (the escape timeout has run
// out), so a prefix is resolved instead of waiting: a lone ESC is the Escape key, ESC and a
// sequence's introducer alone are that key with Alt, a longer unfinished sequence is dropped;
// an incomplete UTF-8 character is dropped. Empty input answers need_more.
//
// ESC and a key within the escape timeout is that key with Alt, as terminals send Meta: it
// takes the PC's Alt code, or is dropped where the PC has none. Either way a key typed with
// Alt never arrives as text, but for the space bar, which types a blank with Alt too.
//
// `doorway`: the terminal is in doorway mode, as a board's terminal can be, and sends the
// PC's own scan code after a NUL for a key that has no character (NUL 0x4B is Left): the
// two bytes are that key's BIOS code. A NUL with nothing after it, once nothing more is
// coming, is Ctrl-2 as without the mode.
Decoded decode(std::span<const unsigned char> input, bool utf8, bool final, bool doorway = false);

}  // namespace keys
