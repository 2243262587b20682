// SPDX-License-Identifier: GPL-2.0-or-later
// Measurements on rendered stereo audio (left, right interleaved) for the playback tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "hsc/playback.h"

namespace hsc_test {

inline constexpr int rate_hz = hsc::sample_rate_hz;

inline std::size_t frames_for_ms(double ms) {
  return static_cast<std::size_t>(ms * rate_hz / 1000);
}

// Renders `frames` stereo frames of what `playback` plays next.
inline std::vector<std::int16_t> render_frames(hsc::Playback& playback, std::size_t frames) {
  std::vector<std::int16_t> stereo(frames * hsc::channels);
  playback.render(stereo);
  return stereo;
}

inline int peak(std::span<const std::int16_t> samples) {
  int p = 0;
  for (std::int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

// The longest run of frames whose samples all lie within +-quiet_level.
inline std::size_t longest_quiet_run(std::span<const std::int16_t> stereo, int quiet_level) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (std::size_t f = 0; f < stereo.size() / 2; ++f) {
    const bool quiet =
        std::abs(stereo[2 * f]) <= quiet_level && std::abs(stereo[2 * f + 1]) <= quiet_level;
    run = quiet ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The left channel's pitch over a window, from its rising zero crossings.
inline double pitch_hz(std::span<const std::int16_t> stereo) {
  std::size_t rising = 0;
  const std::size_t frames = stereo.size() / 2;
  for (std::size_t f = 1; f < frames; ++f) {
    if (stereo[2 * (f - 1)] < 0 && stereo[2 * f] >= 0) ++rising;
  }
  return static_cast<double>(rising) * rate_hz / static_cast<double>(frames);
}

}  // namespace hsc_test
