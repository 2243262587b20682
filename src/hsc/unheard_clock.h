// SPDX-License-Identifier: GPL-2.0-or-later
// The tune's time where nobody hears it (muted, a door, no sound device): nothing runs while
// the show waits. The player only has to be where the tune would be whenever someone looks,
// so each look first runs, unheard, every tick that has fallen due since the start, at the
// sample where it falls (the tick clock's schedule, with no drift), and a fade or a stop
// lands between the very ticks it would land between live.
#pragma once

#include <chrono>
#include <cstdint>

namespace hsc {

class Playback;

class UnheardClock {
 public:
  using Clock = std::chrono::steady_clock;

  // The tune's time starts now: its first tick is due at once.
  void start(Clock::time_point now);
  void stop() { running_ = false; }
  bool running() const { return running_; }

  // Runs on `playback` every tick due by `now`, unheard. Nothing when stopped.
  void catch_up(Playback& playback, Clock::time_point now);

  // When the next tick on `playback` falls due, after the last catch-up. Only while running.
  Clock::time_point next_tick(const Playback& playback) const;

  // The samples of `playback`'s tune gone by at `t` (none before the start), and the moment
  // at which its sample `frame` has gone by: the clock of a tune told ahead.
  std::int64_t frames_at(const Playback& playback, Clock::time_point t) const;
  Clock::time_point time_of(const Playback& playback, std::int64_t frame) const;

 private:
  Clock::time_point started_{};
  std::int64_t frames_run_{0};  // the tune's time so far, in samples
  bool running_{false};
};

}  // namespace hsc
