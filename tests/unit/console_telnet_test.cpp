// SPDX-License-Identifier: GPL-2.0-or-later
// The caller's bytes as the door takes them from a telnet session, and the door's bytes as
// they go out.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "console/terminal/telnet.h"

namespace {

// Feeds the whole input to one fresh filter in a single read; with commands false the filter
// treats the stream as having no telnet commands.
std::string filtered(std::string_view in, bool commands = true) {
  telnet::InputFilter f(commands);
  std::string out;
  f.feed(std::span(reinterpret_cast<const unsigned char*>(in.data()), in.size()), out);
  return out;
}

// The same bytes fed one read per byte: a command or an Enter split between reads.
std::string filtered_bytewise(std::string_view in, bool commands = true) {
  // One filter has to serve the whole loop: a CR or half a command seen in one feed must be
  // remembered when the next byte arrives.
  telnet::InputFilter f(commands);
  std::string out;
  for (const char& c : in) f.feed(std::span(reinterpret_cast<const unsigned char*>(&c), 1), out);
  return out;
}

struct Case {
  const char* what;
  // Inputs holding a NUL need the sv suffix: made from a plain literal, a string_view ends at the
  // first NUL, so "a\r\0b" would shrink to two bytes.
  std::string_view in;
  std::string_view out;
};

using namespace std::string_view_literals;

// Some literals are split because a hex escape takes in the hex digits after it: \xFF followed
// directly by b would be read as 0xFFB, too large for a char.
const Case telnet_cases[] = {
    {"text passes", "hello", "hello"},
    {"IAC IAC is 0xFF",
     "a\xFF\xFF"
     "b",
     "a\xFF"
     "b"},
    {"two-byte commands vanish",
     "a\xFF\xF1"
     "b\xFF\xF9"
     "c",
     "abc"},
    {"option commands vanish with their option", "\xFF\xFB\x01x\xFF\xFD\x03y\xFF\xFE\x22z", "xyz"},
    {"an option byte of 0xFF is the option", "\xFF\xFC\xFFq", "q"},
    {"a subnegotiation vanishes",
     "a\xFF\xFA\x18\x00xterm\xFF\xF0"
     "b"sv,
     "ab"},
    {"IAC IAC inside a subnegotiation does not end it", "\xFF\xFA\x1F\xFF\xFF\x00\x50\xFF\xF0z"sv,
     "z"},
    {"IAC and a stray byte inside a subnegotiation do not end it",
     "\xFF\xFA\x18"
     "a\xFF"
     "bc\xFF\xF0z",
     "z"},
    {"CR NUL is one CR", "a\r\0b"sv, "a\rb"},
    {"CR LF is one CR", "a\r\nb", "a\rb"},
    {"a bare CR stays", "a\rb", "a\rb"},
    {"a bare LF and NUL stay", "\n\0"sv, "\n\0"sv},
    {"CR CR LF is two Enters", "\r\r\n", "\r\r"},
    {"a command between CR and LF still folds them", "\r\xFF\xF1\n", "\r"},
    {"CR then IAC IAC keeps the 0xFF", "\r\xFF\xFF\n", "\r\xFF\n"},
};

TEST(TelnetInput, StripsCommandsAndFoldsEnter) {
  for (const Case& c : telnet_cases) {
    EXPECT_EQ(filtered(c.in), c.out) << c.what;
    EXPECT_EQ(filtered_bytewise(c.in), c.out) << c.what << ", one byte per read";
  }
}

// With commands off, FF FB 01 passes as data, while CR LF and CR NUL still shrink to one CR.
TEST(TelnetInput, APlainStreamOnlyFoldsEnter) {
  EXPECT_EQ(filtered("a\xFF\xFB\x01\r\nb\r\0c"sv, false), "a\xFF\xFB\x01\rb\rc");
}

TEST(TelnetOutput, DoublesEveryFF) {
  // The text already in the string must survive, as framing appends; the three 0xFF bytes become
  // six.
  std::string out = "pre";
  telnet::frame_output(
      "\xFF"
      "a\xFF\xFF\x1b[0m",
      out);
  EXPECT_EQ(out,
            "pre\xFF\xFF"
            "a\xFF\xFF\xFF\xFF\x1b[0m");
  // What goes out framed comes back as it was.
  EXPECT_EQ(filtered(out.substr(3)),
            "\xFF"
            "a\xFF\xFF\x1b[0m");
}

}  // namespace
