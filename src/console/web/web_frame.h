// SPDX-License-Identifier: GPL-2.0-or-later
// The session's messages to its page (web/PROTOCOL.md): the hello, each frame as what
// changed on the Machine since the last one, and the FM chip's events. The page applies
// frames with the same code, compiled for the browser, so that both ends read the format one
// way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/dac.h"
#include "console/machine.h"
#include "console/scene.h"
#include "console/vga_picture.h"

namespace web {

inline constexpr std::uint8_t protocol_version = 3;

enum class SessionMessage : std::uint8_t {
  hello = 0x01,
  frame = 0x02,
  scene = 0x03,  // where the show is, for the page's status line
  chip = 0x10,   // the tune's FM chip events
};

std::vector<std::uint8_t> hello_message();

// The show has come to `scene`.
std::vector<std::uint8_t> scene_message(Scene scene);

// The FM chip's events `records` (whole records of the card's event stream) as one message.
std::vector<std::uint8_t> chip_message(std::span<const std::uint8_t> records);

// Which parts a frame holds, in its parts byte; a frame holds at least one.
inline constexpr std::uint8_t frame_has_cursor = 0x01;
inline constexpr std::uint8_t frame_has_dac = 0x02;
inline constexpr std::uint8_t frame_has_cells = 0x04;

// What the page shows: the screen as the last frame sent left it.
struct Shown {
  VideoMemory video{};
  Dac dac{};
  vga::CursorView cursor{1, 1, CursorType::hidden};
  std::uint32_t frame{0};  // the retrace frame of the last frame applied
  bool any{false};         // false until the first frame, which sends everything
};

// The frame that brings the page from `shown` to `m` at retrace frame `frame`, or an empty
// vector when nothing differs; `shown` becomes what the page then shows.
std::vector<std::uint8_t> frame_message(const Machine& m, std::uint32_t frame, Shown& shown);

// Applies a frame message to what the page shows; false, with `shown` as it was, when the
// message is no well-formed frame.
bool apply_frame_message(std::span<const std::uint8_t> message, Shown& shown);

}  // namespace web
