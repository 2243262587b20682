// SPDX-License-Identifier: GPL-2.0-or-later
// The unheard tune's time: the ticks run when someone looks, and land where they would live.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "hsc/playback.h"
#include "hsc/unheard_clock.h"
#include "hsc_audio_measure.h"
#include "hsc_test_module.h"

namespace {

using Clock = hsc::UnheardClock::Clock;
using std::chrono::milliseconds;

const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);

// A heard playback at the same moment: `ms` of samples rendered.
struct Heard {
  hsc::Playback playback;
  explicit Heard(const std::vector<unsigned char>& module) { EXPECT_TRUE(playback.start(module)); }
  void until_ms(int& rendered_ms, int ms) {
    hsc_test::render_frames(playback,
                            hsc_test::frames_for_ms(ms) - hsc_test::frames_for_ms(rendered_ms));
    rendered_ms = ms;
  }
};

// Looks at any moments, a fade among them: after each, the unheard player has run the ticks
// and reached the loudness that the heard one has at the same sample.
TEST(UnheardClock, EachLookRunsTheTicksDueAndAFadeLandsBetweenTheSameTicks) {
  const std::vector<unsigned char> module = hsc_test::make_test_module();
  struct Look {
    int at_ms;
    bool fade;
  };
  const std::vector<Look> looks = {{0, false},    {0, false},    {1, false},    {55, false},
                                   {1000, false}, {1000, true},  {1001, false}, {2500, false},
                                   {4200, false}, {9000, false}, {9000, false}};
  hsc::Playback unheard;
  ASSERT_TRUE(unheard.start(module));
  hsc::UnheardClock clock;
  clock.start(t0);
  Heard heard(module);
  int rendered_ms = 0;
  for (const Look& look : looks) {
    clock.catch_up(unheard, t0 + milliseconds(look.at_ms));
    heard.until_ms(rendered_ms, look.at_ms);
    if (look.fade) {
      unheard.request_fade();
      heard.playback.request_fade();
    }
    EXPECT_EQ(unheard.ticks_run(), heard.playback.ticks_run()) << "at " << look.at_ms << " ms";
    EXPECT_EQ(unheard.loudness_63rds(), heard.playback.loudness_63rds())
        << "at " << look.at_ms << " ms";
  }
  EXPECT_EQ(unheard.loudness_63rds(), 0) << "the fade has run its 63 ticks";
  EXPECT_GT(unheard.ticks_run(), 9 * 18u);
}

TEST(UnheardClock, NothingRunsBeforeTheStartOrOnceStopped) {
  const std::vector<unsigned char> module = hsc_test::make_test_module();
  hsc::Playback playback;
  ASSERT_TRUE(playback.start(module));
  hsc::UnheardClock clock;
  clock.catch_up(playback, t0);
  EXPECT_EQ(playback.ticks_run(), 0u) << "not started";
  clock.start(t0);
  clock.catch_up(playback, t0 - milliseconds(500));
  EXPECT_EQ(playback.ticks_run(), 0u) << "a moment before the start";
  clock.catch_up(playback, t0 + milliseconds(500));
  const std::uint64_t ticks = playback.ticks_run();
  EXPECT_EQ(ticks, 10u);  // ticks 0 to 9: tick 9 falls at 494 ms, tick 10 at 549 ms
  clock.stop();
  clock.catch_up(playback, t0 + milliseconds(5000));
  EXPECT_EQ(playback.ticks_run(), ticks);
}

// Whoever must see each tick as it falls due looks when the clock says the next one does: a
// look a nanosecond earlier runs nothing, the look then runs that one tick.
TEST(UnheardClock, TheNextTickFallsDueWhenTheClockSays) {
  const std::vector<unsigned char> module = hsc_test::make_test_module();
  hsc::Playback playback;
  ASSERT_TRUE(playback.start(module));
  hsc::UnheardClock clock;
  clock.start(t0);
  clock.catch_up(playback, t0);
  ASSERT_EQ(playback.ticks_run(), 1u) << "the first tick, due at once";
  for (std::uint64_t tick = 1; tick <= 40; ++tick) {
    const Clock::time_point due = clock.next_tick(playback);
    if (tick == 10) {  // tick 10 falls at sample 24,223: 549.27 ms
      EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(due - t0).count(), 549'274);
    }
    clock.catch_up(playback, due - std::chrono::nanoseconds(1));
    EXPECT_EQ(playback.ticks_run(), tick) << "a nanosecond before tick " << tick;
    clock.catch_up(playback, due);
    ASSERT_EQ(playback.ticks_run(), tick + 1) << "at tick " << tick;
  }
}

}  // namespace
