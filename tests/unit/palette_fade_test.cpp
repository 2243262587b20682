// SPDX-License-Identifier: GPL-2.0-or-later
// The palette routines over the virtual DAC and retrace.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "console/console.h"
#include "console/retrace.h"
#include "palette/palette.h"
#include "virtual_backend.h"

namespace {

using Palette = std::array<unsigned char, 768>;

// Checks reading, writing and fading the 256-colour palette, and the retrace wait that paces a
// fade. The palette routines take no backend argument, so each test constructs a VirtualBackend
// before it calls them. Results are then judged from three sides: the palette read back, the
// backend's log of DAC changes and waits, and its virtual clock. Tests that set up a palette first
// clear the log, so that only the fade's own events are counted.
Palette palette_now() {
  Palette p{};
  GetPalette(p.data());
  return p;
}

// The red of entry `index` in every frame that showed a new palette, starting from `red`.
std::vector<int> red_in_each_palette_frame(VirtualBackend& vc, int index, int red) {
  // A wait closes a frame, so many DAC changes between two waits add one value, and a wait with no
  // change before it adds none. A change to another entry still adds the current red: an entry
  // that went black early keeps adding 0 while others fade.
  std::vector<int> reds;
  bool new_palette = false;
  for (const auto& e : vc.events()) {
    if (e.kind == ConsoleEvent::Kind::dac) {
      new_palette = true;
      if (e.dac.index == index) red = e.dac.rgb.red;
    }
    if (e.kind == ConsoleEvent::Kind::wait && new_palette) {
      reds.push_back(red);
      new_palette = false;
    }
  }
  // Changes after the last wait have no wait to close them, but still count as a frame.
  if (new_palette) reds.push_back(red);
  return reds;
}

std::size_t dac_changes_shown(VirtualBackend& vc) {
  std::size_t n = 0;
  for (const auto& e : vc.events()) n += e.kind == ConsoleEvent::Kind::dac;
  return n;
}

TEST(Palette, GetThenSetLeavesThePaletteUnchanged) {
  VirtualBackend vc;
  const Palette before = palette_now();
  EXPECT_EQ(before[7 * 3], 42) << "light grey, as the text mode loads it";
  EXPECT_EQ(before[63 * 3 + 2], 63);
  SetPalette(before.data());
  EXPECT_EQ(palette_now(), before);
  // The log holds visible changes only, so writing back the same colours leaves it empty.
  EXPECT_EQ(dac_changes_shown(vc), 0u);
}

TEST(Palette, SetWritesEveryEntry) {
  VirtualBackend vc;
  Palette inverted = palette_now();
  // Stays within the DAC's range of 0 to 63: 42 becomes 21.
  for (unsigned char& intensity : inverted) intensity = static_cast<unsigned char>(63 - intensity);
  SetPalette(inverted.data());
  EXPECT_EQ(palette_now(), inverted);
  std::vector<DacShown> want;
  for (int i = 0; i < 256; ++i)
    want.push_back({i, {inverted[i * 3], inverted[i * 3 + 1], inverted[i * 3 + 2]}});
  std::vector<DacShown> shown;
  for (const auto& e : vc.events())
    if (e.kind == ConsoleEvent::Kind::dac) shown.push_back(e.dac);
  EXPECT_EQ(shown, want) << "no entry of 63 - x equals x: every one shows its new colour";
}

TEST(Palette, FadeLowersEveryIntensityOneUnitAFrame) {
  VirtualBackend vc;
  Palette p{};
  p[0] = 63;      // entry 0: red 63
  p[3 * 1] = 10;  // entry 1: red 10
  p[3 * 2] = 1;   // entry 2: red 1
  SetPalette(p.data());
  // Without this, the colours set above would count as one more frame ahead of the fade.
  vc.clear_events();
  FadeOutPalette(1);
  // The 64th step finds everything black already: 63 frames show a new palette.
  std::vector<int> expect63, expect10, expect1;
  for (int step = 1; step <= 63; ++step) {
    expect63.push_back(63 - step);
    // At step 12, 10 - 12 would be -2; the clamp keeps it at 0.
    expect10.push_back(std::max(0, 10 - step));
    expect1.push_back(0);
  }
  EXPECT_EQ(red_in_each_palette_frame(vc, 0, 63), expect63) << "63 reaches 0 at step 63";
  EXPECT_EQ(red_in_each_palette_frame(vc, 1, 10), expect10) << "10 reaches 0 at step 10 and stays";
  EXPECT_EQ(red_in_each_palette_frame(vc, 2, 1), expect1);
  EXPECT_EQ(palette_now(), Palette{}) << "everything black at the end";
}

TEST(Palette, FadePacingFollowsSpeed) {
  struct Case {
    short speed;
    std::int64_t frames;
  };
  // A fade takes 64 steps of `speed` frames each, so speed 2 gives 128; zero or a negative speed
  // returns without waiting.
  for (Case c : {Case{0, 0}, Case{-3, 0}, Case{1, 64}, Case{2, 128}}) {
    VirtualBackend vc;
    const std::int64_t start = vc.now_us();
    FadeOutPalette(c.speed);
    // The clock counts microseconds and the frame period is in nanoseconds, hence the factor of
    // 1000.
    const double frames = double(vc.now_us() - start) * 1000.0 / double(frame_period_ns);
    EXPECT_NEAR(frames, double(c.frames), 1.0) << "speed " << c.speed;
  }
}

TEST(Palette, AnAllBlackPaletteStaysBlackForTheFadesSixtyFourFrames) {
  VirtualBackend vc;
  const Palette black{};
  SetPalette(black.data());
  vc.clear_events();
  const std::int64_t start = vc.now_us();
  FadeOutPalette(1);
  EXPECT_EQ(dac_changes_shown(vc), 0u);
  EXPECT_EQ(palette_now(), black);
  const double frames = double(vc.now_us() - start) * 1000.0 / double(frame_period_ns);
  EXPECT_NEAR(frames, 64.0, 1.0) << "every step waits for its frame, changed or not";
}

TEST(Palette, WaitingForTheRetraceEndsAtTheStartOfTheNextOne) {
  VirtualBackend vc;
  WaitVerticalRetrace();  // now at the start of a retrace
  const std::int64_t first = vc.now_us();
  EXPECT_TRUE(in_retrace(first));
  WaitVerticalRetrace();  // called during a retrace: waits it out and the next one begins
  const std::int64_t gap_ns = (vc.now_us() - first) * 1000;
  // Both readings are whole microseconds, so the gap may be off by a little; 2000 ns allows for
  // that.
  EXPECT_NEAR(double(gap_ns), double(frame_period_ns), 2000.0);
  EXPECT_NEAR(1e9 / double(frame_period_ns), 70.09, 0.01);
}

}  // namespace
