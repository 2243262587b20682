// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/silent_ticker.h"

#include <chrono>
#include <cstdint>

#include "hsc/tick_clock.h"

namespace hsc {

namespace {

// Tick k's distance from the start, exact to the nanosecond for any run length (the wide
// product keeps k * 65,536 * 10^9 from overflowing).
std::chrono::nanoseconds tick_offset(std::uint64_t k) {
  const auto ns = static_cast<unsigned __int128>(k) * pit_divisor * 1'000'000'000 / pit_clock_hz;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(ns));
}

}  // namespace

void SilentTicker::start(Tick tick, void* context) {
  stop();
  stopping_ = false;
  thread_ = std::thread([this, tick, context] { run(tick, context); });
}

void SilentTicker::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SilentTicker::run(Tick tick, void* context) {
  const auto started = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  for (std::uint64_t k = 0;; ++k) {
    if (wake_.wait_until(lock, started + tick_offset(k), [this] { return stopping_; })) return;
    tick(context);
  }
}

}  // namespace hsc
