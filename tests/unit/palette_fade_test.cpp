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

Palette palette_now() {
  Palette p{};
  GetPalette(p.data());
  return p;
}

// The intensity that entry `index`'s red had after each of the fade's SetPalette calls.
std::vector<int> red_after_each_step(const VirtualBackend& vc, int index) {
  std::vector<int> reds;
  for (const auto& w : vc.dac_writes())
    if (w[0] == index) reds.push_back(w[1]);
  return reds;
}

TEST(Palette, GetThenSetLeavesThePaletteUnchanged) {
  VirtualBackend vc;
  const Palette before = palette_now();
  EXPECT_EQ(before[7 * 3], 42) << "light grey, as the text mode loads it";
  EXPECT_EQ(before[63 * 3 + 2], 63);
  SetPalette(before.data());
  EXPECT_EQ(palette_now(), before);
  ASSERT_EQ(vc.dac_writes().size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(vc.dac_writes()[i][0], i) << "the index is written anew";
}

TEST(Palette, FadeLowersEveryIntensityOneUnitAStepForSixtyFourSteps) {
  VirtualBackend vc;
  Palette p{};
  p[0] = 63;      // entry 0: red 63
  p[3 * 1] = 10;  // entry 1: red 10
  p[3 * 2] = 1;   // entry 2: red 1
  SetPalette(p.data());
  vc.clear_events();
  const std::size_t writes_before = vc.dac_writes().size();
  FadeOutPalette(0);
  EXPECT_EQ(vc.dac_writes().size() - writes_before, 64u * 256u);
  std::vector<int> expect63, expect10;
  for (int step = 1; step <= 64; ++step) {
    expect63.push_back(std::max(0, 63 - step));
    expect10.push_back(std::max(0, 10 - step));
  }
  auto after = [&](int index) {
    auto all = red_after_each_step(vc, index);
    return std::vector<int>(all.end() - 64, all.end());
  };
  EXPECT_EQ(after(0), expect63) << "63 reaches 0 at step 63";
  EXPECT_EQ(after(1), expect10) << "10 reaches 0 at step 10 and stays";
  EXPECT_EQ(palette_now(), Palette{}) << "everything black at the end";
}

TEST(Palette, FadePacingFollowsSpeed) {
  struct Case {
    short speed;
    std::int64_t frames;
  };
  for (Case c : {Case{0, 0}, Case{-3, 0}, Case{1, 64}, Case{2, 128}}) {
    VirtualBackend vc;
    const std::int64_t start = vc.now_us();
    FadeOutPalette(c.speed);
    const double frames = double(vc.now_us() - start) * 1000.0 / double(frame_period_ns);
    EXPECT_NEAR(frames, double(c.frames), 1.0) << "speed " << c.speed;
  }
}

TEST(Palette, AnAllBlackPaletteFadesToBlackWithSixtyFourWrites) {
  VirtualBackend vc;
  const Palette black{};
  SetPalette(black.data());
  const std::size_t before = vc.dac_writes().size();
  FadeOutPalette(0);
  EXPECT_EQ(vc.dac_writes().size() - before, 64u * 256u);
  for (std::size_t i = before; i < vc.dac_writes().size(); ++i)
    ASSERT_EQ(vc.dac_writes()[i][1] | vc.dac_writes()[i][2] | vc.dac_writes()[i][3], 0);
}

TEST(Palette, WaitingForTheRetraceEndsAtTheStartOfTheNextOne) {
  VirtualBackend vc;
  WaitVerticalRetrace();  // now at the start of a retrace
  const std::int64_t first = vc.now_us();
  EXPECT_TRUE(in_retrace(first));
  WaitVerticalRetrace();  // called during a retrace: waits it out and the next one begins
  const std::int64_t gap_ns = (vc.now_us() - first) * 1000;
  EXPECT_NEAR(double(gap_ns), double(frame_period_ns), 2000.0);
  EXPECT_NEAR(1e9 / double(frame_period_ns), 70.09, 0.01);
}

}  // namespace
