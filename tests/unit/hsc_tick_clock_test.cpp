// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>

#include "hsc/tick_clock.h"

namespace {

struct ClockCase {
  int rate_hz;
  std::uint64_t ticks;
};

class TickClockSchedule : public testing::TestWithParam<ClockCase> {};

// Tick k falls on frame ceil(k * rate * 65,536 / 1,193,182), however long the run.
TEST_P(TickClockSchedule, PutsEveryTickOnItsExactFrame) {
  hsc::TickClock clock(GetParam().rate_hz);
  clock.restart();
  std::int64_t frame = 0;
  for (std::uint64_t k = 0; k < GetParam().ticks; ++k) {
    const std::int64_t wait = clock.samples_until_tick();
    clock.advance(wait);
    frame += wait;
    ASSERT_TRUE(clock.due());
    const auto units = static_cast<std::int64_t>(k) * GetParam().rate_hz * hsc::pit_divisor;
    ASSERT_EQ(frame, (units + hsc::pit_clock_hz - 1) / hsc::pit_clock_hz) << "tick " << k;
    clock.take_tick();
    ASSERT_FALSE(clock.due());
  }
}

// 400,000 ticks are about six hours at the menu.
INSTANTIATE_TEST_SUITE_P(Rates, TickClockSchedule,
                         testing::Values(ClockCase{44'100, 400'000}, ClockCase{48'000, 400'000},
                                         ClockCase{49'716, 1'000}));

}  // namespace
