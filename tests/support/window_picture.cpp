// SPDX-License-Identifier: GPL-2.0-or-later
// window_picture: what the window shows for the frames a web page was sent. Reads the
// session's frame messages (each a 4-byte little-endian length, then the message) from
// standard input, applies them as the page does, shows the result in the window (SDL's
// offscreen driver, scale 1) at the last frame's retrace frame, and writes the window's
// 720 x 400 pixels to standard output as red, green, blue, alpha bytes.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "console/retrace.h"
#include "console/web/web_frame.h"
#include "console/window/window_backend.h"
#include "window_surface.h"

int main() {
  const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(std::cin), {}};
  web::Shown shown;
  for (std::size_t at = 0; at + 4 <= input.size();) {
    const std::size_t n = input[at] | input[at + 1] << 8 | input[at + 2] << 16 |
                          static_cast<std::size_t>(input[at + 3]) << 24;
    at += 4;
    if (n > input.size() - at) return 1;
    if (input[at] == static_cast<std::uint8_t>(web::SessionMessage::frame) &&
        !web::apply_frame_message({input.data() + at, n}, shown)) {
      std::fprintf(stderr, "window_picture: a malformed frame\n");
      return 1;
    }
    at += n;
  }
  Machine m;
  m.video = shown.video;
  m.dac = shown.dac;
  m.cursor_x = shown.cursor.column;
  m.cursor_y = shown.cursor.row;
  m.cursor_type = shown.cursor.type;
  m.generation = 1;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const std::int64_t at_us = (std::int64_t{shown.frame} * frame_period_ns + 999) / 1000;
  auto opened = WindowBackend::open({1, false}, [at_us] { return at_us; });
  if (!opened.ok()) {
    std::fprintf(stderr, "window_picture: %s\n", opened.why().c_str());
    return 1;
  }
  const std::unique_ptr<WindowBackend> window = std::move(opened).value();
  window->present(m);
  int w = 0, h = 0;
  const std::vector<std::uint32_t> argb = window_pixels(window->sdl_window(), w, h);
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t p : argb)
    rgba.insert(rgba.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                             static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
  std::fprintf(stderr, "window_picture: %d x %d\n", w, h);
  return std::fwrite(rgba.data(), 1, rgba.size(), stdout) == rgba.size() ? 0 : 1;
}
