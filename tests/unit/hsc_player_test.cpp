// SPDX-License-Identifier: GPL-2.0-or-later
// The player layer and the program's routines, live: the card search, the no-card exit, and
// a real playback through SDL's disk output.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "fitted_card.h"
#include "hsc/audio_output.h"
#include "hsc/hsc.h"
#include "hsc/hscplayer.h"
#include "hsc/playback.h"
#include "hsc_audio_measure.h"
#include "space.h"

namespace {

struct DetectCase {
  std::uint16_t base_port;
  bool found;
};

class CardDetect : public testing::TestWithParam<DetectCase> {};

TEST_P(CardDetect, FindsTheEmulatedCardAtTheAdLibPort) {
  EXPECT_EQ(HSCPLAYER(HscCode::HSC_DETECT, nullptr, 0, 0, GetParam().base_port), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Ports, CardDetect,
                         testing::Values(DetectCase{0, true}, DetectCase{0x388, true},
                                         DetectCase{0x220, false}));

TEST(CardSearch, FindsOnlyACardThatPassesItsSelfTest) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // the tune plays on unheard
  struct Case {
    const char* name;
    hsc::ChipMaker chip;
    bool found;
  };
  const Case cases[] = {
      {"the program's own chip", hsc::make_nuked_chip, true},
      {"a chip that never sounds", test_chips::make<test_chips::Mute>, false},
      {"a chip that hums before any note", test_chips::make<test_chips::Humming>, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FittedCard card(c.chip);
    EXPECT_EQ(HSCPLAYER(HscCode::HSC_DETECT), c.found);
    EXPECT_EQ(HSCPLAYER(HscCode::HSC_START, SPACE), c.found) << "the tune plays on a card found";
    HSCPLAYER(HscCode::HSC_STOP);
  }
  EXPECT_TRUE(HSCPLAYER(HscCode::HSC_DETECT)) << "the program's own card is back";
  unsetenv("SDL_AUDIODRIVER");
}

// The driver ends the run on what it finds (the driver's tests).
TEST(StartDaTunes, StartsNothingWithoutACard) {
  const FittedCard mute(test_chips::make<test_chips::Mute>);
  startdatunes();
  EXPECT_EQ(use_adlib, 0);
}

std::vector<std::int16_t> read_samples(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// SDL's disk driver writes what the device plays to a file, in real time.
TEST(LivePlayback, PlaysTheTuneThroughTheAudioDeviceAndStopsDead) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("hsc_disk_" + std::to_string(getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  startdatunes();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  enddatunes();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  EXPECT_EQ(use_adlib, 1);

  const auto size_at_stop = std::filesystem::file_size(file);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(std::filesystem::file_size(file), size_at_stop);  // nothing plays after the stop

  // The device took the tune itself: sample for sample what an offline render gives. SDL
  // opens a device paused and may write a buffer of silence before it is started, so both
  // are compared from the tune's first sound on.
  std::vector<std::int16_t> played = read_samples(file);
  std::filesystem::remove(file);
  ASSERT_GE(played.size(), 2 * hsc_test::frames_for_ms(1000));
  hsc::Playback offline;
  ASSERT_TRUE(offline.start(SPACE));
  std::vector<std::int16_t> expected = hsc_test::render_frames(offline, played.size() / 2);
  const auto from_first_sound = [](std::vector<std::int16_t>& samples) {
    samples.erase(samples.begin(), std::find_if(samples.begin(), samples.end(),
                                                [](std::int16_t s) { return s != 0; }));
  };
  from_first_sound(played);
  from_first_sound(expected);
  ASSERT_GE(played.size(), 2 * hsc_test::frames_for_ms(500));
  played.resize(std::min(played.size(), expected.size()));
  expected.resize(played.size());
  EXPECT_EQ(played, expected);
  EXPECT_GT(hsc_test::peak(played), 500);
}

// Where SDL's only output is its dummy driver, nothing could be heard: no device opens, so
// the player takes its unheard path. The disk driver, which is heard, does open.
TEST(AudioOutputTest, OpensNoDeviceOnTheDummyDriver) {
  const auto no_fill = [](void*, std::int16_t* stereo, std::size_t frames) {
    std::memset(stereo, 0, frames * 4);
  };
  const struct {
    const char* driver;
    bool opens;
  } cases[] = {{"dummy", false}, {"disk", true}};
  for (const auto& c : cases) {
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    hsc::AudioOutput output;
    EXPECT_EQ(output.open(hsc::sample_rate_hz, no_fill, nullptr), c.opens) << c.driver;
    output.close();
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
