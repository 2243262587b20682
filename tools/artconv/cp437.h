// Code page 437, the character set of the PC text screen, against Unicode.
#pragma once

#include <cstdint>
#include <optional>

namespace artconv {

// The Unicode form of a code page 437 byte (0x00 maps to U+0000).
char32_t cp437_to_unicode(std::uint8_t byte);

// The code page 437 byte whose form is code_point, if there is one.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

}  // namespace artconv
