// SPDX-License-Identifier: GPL-2.0-or-later
// Our build of the FM chip gives libadplug's own Nuked emulator's samples, bit for bit.
#include <adplug/hsc.h>
#include <adplug/nemuopl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "hsc/module_provider.h"
#include "hsc/nuked_chip.h"
#include "hsc/playback.h"
#include "hsc_audio_measure.h"
#include "space.h"

namespace {

using hsc_test::frames_for_ms;
using hsc_test::rate_hz;

// Where two renders part, for a readable failure instead of megabytes of samples.
std::string first_difference(const std::vector<std::int16_t>& ours,
                             const std::vector<std::int16_t>& theirs) {
  if (ours == theirs) return "identical";
  const auto [a, b] = std::mismatch(ours.begin(), ours.end(), theirs.begin(), theirs.end());
  const auto at = a - ours.begin();
  return "differ from sample " + std::to_string(at) + " (frame " + std::to_string(at / 2) +
         ") of " + std::to_string(ours.size()) + " and " + std::to_string(theirs.size());
}

// The whole tune as the live player plays it: one pass of the order list (about 91 s) in
// requests of the audio device's size and odder ones, the farewell's fade, then the stop.
std::vector<std::int16_t> farewell_render(hsc::Playback& playback) {
  std::vector<std::int16_t> all;
  const auto take = [&](std::size_t frames) {
    const std::vector<std::int16_t> part = hsc_test::render_frames(playback, frames);
    all.insert(all.end(), part.begin(), part.end());
  };
  EXPECT_TRUE(playback.start(SPACE));
  const std::size_t requests[] = {1024, 1, 777, 4096, 2423};
  for (std::size_t played = 0, i = 0; played < frames_for_ms(92'000); ++i) {
    const std::size_t n = requests[i % std::size(requests)];
    take(n);
    played += n;
  }
  playback.request_fade();
  take(frames_for_ms(2000));  // stopped mid-fade, as a quick farewell does
  playback.stop();
  take(frames_for_ms(200));
  return all;
}

TEST(NukedChip, WholeTuneWithFadeAndStopMatchesLibadplugsEmulator) {
  hsc::Playback ours;
  hsc::Playback theirs(std::make_unique<CNemuopl>(rate_hz), rate_hz);
  const std::vector<std::int16_t> a = farewell_render(ours);
  const std::vector<std::int16_t> b = farewell_render(theirs);
  ASSERT_GT(hsc_test::peak(a), 1000);
  EXPECT_EQ(first_difference(a, b), "identical");
}

struct Write {
  int chip = 0;
  int reg = 0;
  int value = 0;
};

// A note on the second bank's first voice, with the chip in OPL3 mode and a 4-operator
// pair enabled: every path that wakes the second bank up.
constexpr Write second_bank_note[] = {
    {1, 0x05, 0x01}, {1, 0x04, 0x01}, {1, 0x20, 0x21}, {1, 0x23, 0x21},
    {1, 0x40, 0x10}, {1, 0x43, 0x00}, {1, 0x63, 0xF0}, {1, 0x83, 0x0F},
    {1, 0xC0, 0x31}, {1, 0xA0, 0x41}, {1, 0xB0, 0x32},
};

// SPACE on a bare chip, tick by tick, with the writes above, if asked for, between the 60th
// and the 61st tick.
std::vector<std::int16_t> render_on(Copl& chip, bool with_second_bank, int ticks) {
  ChscPlayer player(&chip);
  EXPECT_TRUE(player.load(hsc::module_file_name, hsc::ModuleProvider(SPACE)));
  std::vector<std::int16_t> audio;
  std::vector<std::int16_t> part;
  for (int t = 0; t < ticks; ++t) {
    player.update();
    if (with_second_bank && t == 60) {
      for (const Write& w : second_bank_note) {
        chip.setchip(w.chip);
        chip.write(w.reg, w.value);
      }
      chip.setchip(0);
    }
    const int frames = 2422 + (t % 3 == 0);  // about 44,100 / 18.2 a tick
    part.assign(static_cast<std::size_t>(frames) * 2, 0);
    chip.update(part.data(), frames);
    audio.insert(audio.end(), part.begin(), part.end());
  }
  return audio;
}

TEST(NukedChip, SecondBankSoundsAsInLibadplugsEmulatorOnceWritten) {
  hsc::NukedChip ours(rate_hz);
  CNemuopl theirs(rate_hz);
  const std::vector<std::int16_t> a = render_on(ours, true, 120);
  EXPECT_EQ(first_difference(a, render_on(theirs, true, 120)), "identical");

  hsc::NukedChip plain(rate_hz);
  EXPECT_NE(a, render_on(plain, false, 120)) << "the second bank's note must be heard";
}

// In OPL3 mode every voice gets a waveform of its own (0 to 7) and is keyed on, then off:
// once released, each slot's envelope is off while its phase runs on, so its output is
// only its waveform's sign.
std::vector<std::int16_t> waveforms_released(Copl& chip) {
  chip.setchip(1);
  chip.write(0x05, 0x01);
  chip.setchip(0);
  constexpr int modulator[8] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11};
  for (int voice = 0; voice < 8; ++voice) {
    for (int slot : {modulator[voice], modulator[voice] + 3}) {
      chip.write(0x20 + slot, 0x01);
      chip.write(0x40 + slot, 0x00);
      chip.write(0x60 + slot, 0xF0);
      chip.write(0x80 + slot, 0x0F);  // sustain at full level, fastest release
      chip.write(0xE0 + slot, voice);
    }
    chip.write(0xC0 + voice, 0x30);
    chip.write(0xA0 + voice, 0x41 + 16 * voice);
    chip.write(0xB0 + voice, 0x2E);
  }
  std::vector<std::int16_t> audio(2 * frames_for_ms(300));
  chip.update(audio.data(), static_cast<int>(frames_for_ms(100)));
  for (int voice = 0; voice < 8; ++voice) chip.write(0xB0 + voice, 0x0E);
  chip.update(audio.data() + 2 * frames_for_ms(100), static_cast<int>(frames_for_ms(200)));
  return audio;
}

TEST(NukedChip, ReleasedVoicesOfEveryWaveformMatchLibadplugsEmulator) {
  hsc::NukedChip ours(rate_hz);
  CNemuopl theirs(rate_hz);
  const std::vector<std::int16_t> a = waveforms_released(ours);
  EXPECT_EQ(first_difference(a, waveforms_released(theirs)), "identical");
  // Long after the release only the slots' signs are left, and they do not all cancel.
  const auto tail = std::span(a).last(2 * frames_for_ms(50));
  EXPECT_LE(hsc_test::peak(tail), 16);
  EXPECT_TRUE(std::any_of(tail.begin(), tail.end(), [](std::int16_t s) { return s != 0; }));
}

// A random OPL2 program: bursts of writes to every register an OPL2 tune can touch (each
// slot's, each channel's, rhythm and depth, note select), between stretches of silence
// from the register side, long and short, rendered in odd request sizes. Rhythm is on now
// and then. Our chip computes most stretches a block at a time, libadplug's every sample on
// its own.
std::vector<std::int16_t> random_opl2_program(Copl& chip, unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  constexpr int slot_registers[] = {0x20, 0x40, 0x60, 0x80, 0xE0};
  constexpr int slot_offsets[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21};
  chip.init();
  std::vector<std::int16_t> audio;
  std::vector<std::int16_t> part;
  for (int burst = 0; burst < 400; ++burst) {
    for (int writes = pick(24); writes > 0; --writes) {
      const int kind = pick(10);
      if (kind < 4) {
        chip.write(slot_registers[pick(5)] + slot_offsets[pick(18)], pick(256));
      } else if (kind < 8) {
        chip.write(std::array{0xA0, 0xB0, 0xC0, 0xB0}[kind - 4] + pick(9), pick(256));
      } else if (kind == 8) {
        chip.write(0xBD, pick(256) & (pick(6) == 0 ? 0xFF : 0xDF));
      } else {
        chip.write(pick(2) == 0 ? 0x08 : 0x01, pick(256));
      }
    }
    const int frames = pick(4) == 0 ? 1 + pick(8) : 50 + pick(3000);
    part.assign(static_cast<std::size_t>(frames) * 2, 0);
    chip.update(part.data(), frames);
    audio.insert(audio.end(), part.begin(), part.end());
  }
  return audio;
}

TEST(NukedChip, RandomOpl2ProgramsMatchLibadplugsEmulator) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    hsc::NukedChip ours(rate_hz);
    CNemuopl theirs(rate_hz);
    const std::vector<std::int16_t> a = random_opl2_program(ours, seed);
    ASSERT_GT(hsc_test::peak(a), 1000) << "seed " << seed;
    EXPECT_EQ(first_difference(a, random_opl2_program(theirs, seed)), "identical")
        << "seed " << seed;
  }
}

}  // namespace
