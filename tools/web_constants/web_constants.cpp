// SPDX-License-Identifier: GPL-2.0-or-later
// web_constants: writes the page's constants module from the program's own, so that the page
// and its session agree on them by construction: the protocol's version and message types,
// the picture's size, the retrace rate the frames are timed by, the blink's step, the FM
// chip's rate and how late the page shows and plays what the session made.
//
//   web_constants <output.js>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string_view>

#include "console/retrace.h"
#include "console/vga_picture.h"
#include "console/web/page_latency.h"
#include "console/web/web_frame.h"
#include "console/web/web_protocol.h"
#include "hsc/playback.h"

namespace {

struct Constant {
  std::string_view name;
  double value;
  std::string_view what;
};

template <typename E>
constexpr double code(E e) {
  return static_cast<double>(static_cast<unsigned>(e));
}

const Constant constants[] = {
    {"PROTOCOL_VERSION", web::protocol_version, "The version the hello carries."},
    {"MSG_HELLO", code(web::SessionMessage::hello), "The types of the session's messages."},
    {"MSG_FRAME", code(web::SessionMessage::frame), ""},
    {"MSG_CHIP", code(web::SessionMessage::chip), ""},
    {"PAGE_KEYS", code(web::PageMessage::keys), "The types of the page's messages."},
    {"PAGE_TEXT", code(web::PageMessage::text), ""},
    {"PICTURE_WIDTH", vga::picture_width, "The VGA's picture, in pixels."},
    {"PICTURE_HEIGHT", vga::picture_height, ""},
    {"RETRACE_HZ", retrace_hz, "Retrace frames a second: the clock of the frames' times."},
    {"BLINK_FRAMES", std::gcd(vga::text_blink_frames, vga::cursor_blink_frames),
     "Text and cursor blink only at multiples of this many frames."},
    {"CHIP_RATE_HZ", hsc::sample_rate_hz, "The FM chip's samples a second."},
    {"LATENCY_S", std::chrono::duration<double>(web::page_latency).count(),
     "How late the page shows and plays what the session made, in seconds."},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_constants <output.js>\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::fprintf(stderr, "web_constants: cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(out, "// Made at build time from the program's own constants: do not edit.\n");
  for (const Constant& c : constants) {
    // The shortest form that reads back as the very same number.
    std::array<char, 32> number{};
    const auto written = std::to_chars(number.data(), number.data() + number.size(), c.value);
    if (!c.what.empty())
      std::fprintf(out, "// %.*s\n", static_cast<int>(c.what.size()), c.what.data());
    std::fprintf(out, "export const %.*s = %.*s;\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(written.ptr - number.data()), number.data());
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
