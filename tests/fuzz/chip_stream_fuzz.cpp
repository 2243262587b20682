// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer harness for the page's player of the card's event stream, built with
// -DKYX_FUZZ=ON by clang (see keydecode_fuzz.cpp). The first input byte says where the bytes
// are split into two feeds and how many frames are rendered between them; the rest is what
// the session sent. Whatever comes, the player reads only its queue, its time moves on by
// exactly the frames asked for, and the card's loudness stays within 0-63.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "chip_stream_player.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t shape = data[0];
  ++data;
  --size;
  const std::size_t cut = size * (shape & 0x0F) / 15;
  const std::size_t frames_between = static_cast<std::size_t>(shape >> 4) * 5;

  static auto player = std::make_unique<kyx_stream_player>();
  kyx_stream_player_init(player.get());
  std::vector<std::int16_t> stereo(2 * 80);

  kyx_stream_player_feed(player.get(), data, cut);
  kyx_stream_player_render(player.get(), stereo.data(), frames_between);
  kyx_stream_player_feed(player.get(), data + cut, size - cut);
  kyx_stream_player_render(player.get(), stereo.data(), 80);

  check(player->sample == static_cast<std::int64_t>(frames_between + 80));
  check(player->chip.loudness_63rds >= 0 && player->chip.loudness_63rds <= 63);
  check(player->queue_begin <= player->queue_read && player->queue_read <= player->queue_end);
  return 0;
}
