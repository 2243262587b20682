// SPDX-License-Identifier: GPL-2.0-or-later
// Offline renders through the playback code that the live player runs.
#include <gtest/gtest.h>

#include <span>

#include "hsc/playback.h"
#include "hsc/tick_clock.h"
#include "hsc_audio_measure.h"
#include "hsc_test_module.h"
#include "space.h"

namespace {

using hsc_test::frames_for_ms;
using hsc_test::peak;
using hsc_test::render_frames;

// Frame of tick k, as the tick clock schedules it.
std::size_t tick_frame(std::uint64_t k) {
  const std::int64_t units = static_cast<std::int64_t>(k) * hsc::sample_rate_hz * hsc::pit_divisor;
  return static_cast<std::size_t>((units + hsc::pit_clock_hz - 1) / hsc::pit_clock_hz);
}

// The first frame from which every sample is zero.
std::size_t silence_start_frame(std::span<const std::int16_t> stereo) {
  std::size_t frames = stereo.size() / 2;
  while (frames > 0 && stereo[2 * frames - 1] == 0 && stereo[2 * frames - 2] == 0) --frames;
  return frames;
}

class PlaybackTest : public testing::Test {
 protected:
  std::vector<unsigned char> module_ = hsc_test::make_test_module();
  hsc::Playback playback_;
};

TEST(SpacePlayback, SoundsWithinTheFirstSecond) {
  hsc::Playback playback;
  ASSERT_TRUE(playback.start(SPACE));
  EXPECT_GT(peak(render_frames(playback, frames_for_ms(1000))), 500);
}

// Requests of any size (as an audio device asks) run each tick at its own frame.
// One pass of SPACE's order list lasts about 91 s, and the tune has no rest anywhere (its
// longest quiet stretch is under 0.2 ms), so 100 s cross its end mark with sound throughout.
TEST(SpacePlayback, PlaysOnPastTheEndOfItsOrderListWithoutAGap) {
  hsc::Playback playback;
  ASSERT_TRUE(playback.start(SPACE));
  const std::vector<std::int16_t> audio = render_frames(playback, frames_for_ms(100'000));
  const std::size_t sounding = frames_for_ms(1000);
  EXPECT_LT(hsc_test::longest_quiet_run(std::span(audio).subspan(2 * sounding), 16),
            frames_for_ms(3));
}

TEST_F(PlaybackTest, RunsEachTickAtItsFrameWhateverTheRequestSizes) {
  ASSERT_TRUE(playback_.start(module_));
  std::size_t frame = 0;
  for (std::size_t request : {1u, 1023u, 4096u, 2422u, 2423u, 777u, 20000u, 1u}) {
    render_frames(playback_, request);
    frame += request;
    std::uint64_t expected = 0;
    while (tick_frame(expected) < frame) ++expected;
    EXPECT_EQ(playback_.ticks_run(), expected) << "after frame " << frame;
  }
}

TEST_F(PlaybackTest, FadeReachesSilence63TicksLaterAndRunsOnSilently) {
  ASSERT_TRUE(playback_.start(module_));
  const std::size_t fade_frame = frames_for_ms(1000);
  render_frames(playback_, fade_frame);
  playback_.request_fade();
  const std::uint64_t first_fade_tick = playback_.ticks_run();
  std::vector<std::int16_t> after = render_frames(playback_, frames_for_ms(5000));

  const std::size_t silent_from = fade_frame + silence_start_frame(after);
  const std::size_t expected = tick_frame(first_fade_tick + 62);  // the fade's 63rd tick
  const std::size_t one_tick = tick_frame(1);
  EXPECT_GE(silent_from + one_tick, expected);
  EXPECT_LE(silent_from, expected + one_tick);
  EXPECT_EQ(playback_.loudness_63rds(), 0);
  EXPECT_GT(playback_.ticks_run(), first_fade_tick + 63 + 18);  // still playing on

  // A second fade, halfway through the first, changes nothing.
  hsc::Playback twice;
  ASSERT_TRUE(twice.start(module_));
  render_frames(twice, fade_frame);
  twice.request_fade();
  std::vector<std::int16_t> again = render_frames(twice, frames_for_ms(1700));
  twice.request_fade();
  const std::vector<std::int16_t> rest = render_frames(twice, frames_for_ms(3300));
  again.insert(again.end(), rest.begin(), rest.end());
  EXPECT_EQ(again, after);
}

TEST_F(PlaybackTest, StopLeavesTheCardSilentAtOnce) {
  ASSERT_TRUE(playback_.start(module_));
  ASSERT_GT(peak(render_frames(playback_, frames_for_ms(500))), 1000);
  const std::uint64_t ticks = playback_.ticks_run();
  playback_.stop();
  EXPECT_EQ(peak(render_frames(playback_, frames_for_ms(1000))), 0);
  EXPECT_EQ(playback_.ticks_run(), ticks);
}

TEST_F(PlaybackTest, GoesOnFromTheFirstEntryWithoutAGapAfterTheEndMark) {
  ASSERT_TRUE(playback_.start(module_));
  const std::size_t loop_frame = tick_frame(2 * hsc_test::ticks_per_pattern);
  const std::vector<std::int16_t> audio =
      render_frames(playback_, loop_frame + frames_for_ms(2500));

  // The module's one voice never rests once it has come in (the chip takes the first
  // tick's set-up writes a few ms after the start), so a quiet run longer than a zero
  // crossing is a gap.
  const std::size_t sounding = frames_for_ms(10);
  EXPECT_LT(hsc_test::longest_quiet_run(std::span(audio).subspan(2 * sounding), 16),
            frames_for_ms(1));

  // After the end mark the tune plays its first pattern again: A-4, then C-5 (not G-4, its
  // last note, held).
  const auto pitch_after = [&](std::size_t from) {
    return hsc_test::pitch_hz(
        std::span(audio).subspan(2 * (from + frames_for_ms(100)), 2 * frames_for_ms(500)));
  };
  const std::size_t last_note_frame = tick_frame(2 * hsc_test::ticks_per_pattern - 32);
  EXPECT_NEAR(pitch_after(0), 437.7, 4.0);
  EXPECT_NEAR(pitch_after(last_note_frame), 392.0, 4.0);
  EXPECT_NEAR(pitch_after(loop_frame), pitch_after(0), 2.0);
  const std::size_t second_note_frame = tick_frame(32);
  EXPECT_NEAR(pitch_after(second_note_frame), 523.0, 4.0);
  EXPECT_NEAR(pitch_after(loop_frame + second_note_frame), pitch_after(second_note_frame), 2.0);
}

TEST_F(PlaybackTest, StartAgainBeginsFromTheStartAtFullLoudness) {
  hsc::Playback fresh;
  ASSERT_TRUE(fresh.start(module_));
  const std::vector<std::int16_t> expected = render_frames(fresh, frames_for_ms(2000));

  ASSERT_TRUE(playback_.start(module_));
  render_frames(playback_, frames_for_ms(1300));
  playback_.request_fade();
  render_frames(playback_, frames_for_ms(4000));
  ASSERT_EQ(playback_.loudness_63rds(), 0);
  ASSERT_TRUE(playback_.start(module_));
  EXPECT_EQ(render_frames(playback_, frames_for_ms(2000)), expected);
}

TEST_F(PlaybackTest, TicksRunUnheardOnTheSameSchedule) {
  ASSERT_TRUE(playback_.start(module_));
  hsc::Playback heard;
  ASSERT_TRUE(heard.start(module_));
  // In one go or in steps of any size, as the looks at an unheard tune come.
  std::int64_t skipped = 0;
  for (std::int64_t step : {0, 1, 2422, 2423, 0, 30000}) {
    playback_.skip(step);
    skipped += step;
  }
  playback_.skip(static_cast<std::int64_t>(tick_frame(199)) + 1 - skipped);
  render_frames(heard, tick_frame(199) + 1);
  EXPECT_EQ(playback_.ticks_run(), 200u);
  EXPECT_EQ(heard.ticks_run(), 200u);
}

}  // namespace
