// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "hsc/silent_ticker.h"
#include "hsc/tick_clock.h"

namespace {

// Runs a ticker for about a second of real time, compares its count with the steady clock, then
// checks that stop() leaves no callback running or still to come.
struct Counter {
  std::atomic<int> ticks = 0;
  std::atomic<bool> in_tick = false;
};

void count_slowly(void* context) {
  auto* c = static_cast<Counter*>(context);
  c->in_tick = true;
  ++c->ticks;
  // Holding in_tick for 5 ms gives a stop() that returns mid-callback a chance to be caught.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  c->in_tick = false;
}

TEST(SilentTicker, TicksOnTimeAndNoneRunsAfterTheStop) {
  Counter counter;
  hsc::SilentTicker ticker;
  const auto started = std::chrono::steady_clock::now();
  ticker.start(count_slowly, &counter);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ticker.stop();
  const double elapsed_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Tick 0 at once, then 18.2065 a second, to absolute deadlines: however long the sleep
  // really took, the count matches it.
  const int ticks = counter.ticks;
  // After 1.0 s, 18.2065 truncates to 18, and tick 0 makes it 19.
  const int due = static_cast<int>(elapsed_s * hsc::tick_hz) + 1;
  EXPECT_GE(ticks, 17);
  EXPECT_NEAR(ticks, due, 1);
  EXPECT_FALSE(counter.in_tick);
  // More than two tick periods of about 55 ms, so a late tick would show up in the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(counter.ticks, ticks);
  EXPECT_FALSE(ticker.running());
}

}  // namespace
