#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "hsc/silent_ticker.h"

namespace {

struct Counter {
  std::atomic<int> ticks = 0;
  std::atomic<bool> in_tick = false;
};

void count_slowly(void* context) {
  auto* c = static_cast<Counter*>(context);
  c->in_tick = true;
  ++c->ticks;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  c->in_tick = false;
}

TEST(SilentTicker, TicksOnTimeAndNoneRunsAfterTheStop) {
  Counter counter;
  hsc::SilentTicker ticker;
  ticker.start(count_slowly, &counter);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ticker.stop();
  // Tick 0 at once, then 18.2 a second: ticks 0 to 18 fall within the first second.
  const int ticks = counter.ticks;
  EXPECT_GE(ticks, 17);
  EXPECT_LE(ticks, 20);
  EXPECT_FALSE(counter.in_tick);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(counter.ticks, ticks);
  EXPECT_FALSE(ticker.running());
}

}  // namespace
