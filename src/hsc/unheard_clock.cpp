// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/unheard_clock.h"

#include <algorithm>

#include "hsc/playback.h"

namespace hsc {

void UnheardClock::start(Clock::time_point now) {
  started_ = now;
  frames_run_ = 0;
  running_ = true;
}

std::int64_t UnheardClock::frames_at(const Playback& playback, Clock::time_point t) const {
  if (t < started_) return 0;
  const auto elapsed_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t - started_);
  // The wide product keeps a long run's nanoseconds times the rate from overflowing.
  return static_cast<std::int64_t>(static_cast<__int128>(elapsed_ns.count()) * playback.rate_hz() /
                                   1'000'000'000);
}

UnheardClock::Clock::time_point UnheardClock::time_of(const Playback& playback,
                                                      std::int64_t frame) const {
  // Rounded up, so that a catch-up at that time finds the sample gone by.
  const auto ns = static_cast<std::int64_t>(
      (static_cast<__int128>(frame) * 1'000'000'000 + playback.rate_hz() - 1) / playback.rate_hz());
  return started_ + std::chrono::nanoseconds(ns);
}

void UnheardClock::catch_up(Playback& playback, Clock::time_point now) {
  if (!running_ || now < started_) return;
  const std::int64_t due = frames_at(playback, now);
  // Also with no sample gone by, a tick due right now (the first one) runs.
  playback.skip(std::max<std::int64_t>(0, due - frames_run_));
  frames_run_ = std::max(frames_run_, due);
}

UnheardClock::Clock::time_point UnheardClock::next_tick(const Playback& playback) const {
  return time_of(playback, frames_run_ + playback.samples_until_tick());
}
}  // namespace hsc
