// SPDX-License-Identifier: GPL-2.0-or-later
// The card's event stream, played back on the page's chip (its native build): what the
// stream carries must give the program's own samples, bit for bit, also where the session
// tells the tune ahead and a fade or a stop cuts in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "chip_stream_player.h"
#include "hsc/chip_stream.h"
#include "hsc/playback.h"
#include "hsc/tune_forecast.h"
#include "hsc_audio_measure.h"
#include "hsc_test_module.h"
#include "space.h"

namespace {

static_assert(kyx_fm_rate_hz == hsc::sample_rate_hz, "the page's chip runs at the card's rate");

using Bytes = std::vector<std::uint8_t>;
using hsc_test::frames_for_ms;

struct PlayerBox {
  PlayerBox() { kyx_stream_player_init(player.get()); }
  // The player's queue makes it too large for the stack.
  std::unique_ptr<kyx_stream_player> player = std::make_unique<kyx_stream_player>();

  std::vector<std::int16_t> render(std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    kyx_stream_player_render(player.get(), out.data(), frames);
    return out;
  }
};

// A run as a session makes it: the tune from sample 0, the fade and the stop at given
// samples, rendered in requests of varying size, the stream taken off in pieces between
// them.
struct SessionRun {
  std::string name;
  bool space = true;  // else the small test module
  std::size_t fade_frame = 0;
  std::size_t stop_frame = 0;
  std::size_t length_frames = 0;
};

void PrintTo(const SessionRun& run, std::ostream* os) {
  *os << run.name;
}

struct Recorded {
  std::vector<std::int16_t> samples;
  std::vector<Bytes> messages;
};

Recorded record(const SessionRun& run, const std::vector<unsigned char>& test_module) {
  hsc::ChipStreamEncoder encoder;
  hsc::Playback playback;
  playback.set_event_sink(&encoder);
  EXPECT_TRUE(run.space ? playback.start(SPACE) : playback.start(test_module));
  Recorded out;
  out.samples.resize(run.length_frames * 2);
  const std::size_t requests[] = {1024, 1, 777, 2422, 2423, 4096, 129};
  std::size_t frame = 0;
  for (std::size_t i = 0; frame < run.length_frames; ++i) {
    std::size_t n = std::min(requests[i % std::size(requests)], run.length_frames - frame);
    for (std::size_t at : {run.fade_frame, run.stop_frame}) {
      if (at > frame && at < frame + n) n = at - frame;
    }
    if (frame == run.fade_frame) playback.request_fade();
    if (frame == run.stop_frame) playback.stop();
    playback.render(std::span(out.samples).subspan(frame * 2, n * 2));
    frame += n;
    out.messages.push_back(encoder.take());
  }
  return out;
}

class ChipStreamReplay : public testing::TestWithParam<SessionRun> {};

TEST_P(ChipStreamReplay, GivesTheProgramsSamplesBitForBit) {
  const SessionRun& run = GetParam();
  const Recorded recorded = record(run, hsc_test::make_test_module());

  // The page renders in its own quanta, with each message queued before its samples.
  PlayerBox page;
  std::vector<std::int16_t> played;
  std::size_t next_message = 0;
  while (played.size() < recorded.samples.size()) {
    while (next_message < recorded.messages.size() && next_message * 128 <= played.size()) {
      const Bytes& m = recorded.messages[next_message++];
      ASSERT_EQ(kyx_stream_player_feed(page.player.get(), m.data(), m.size()), 1);
    }
    const std::size_t n = std::min<std::size_t>(128, (recorded.samples.size() - played.size()) / 2);
    const std::vector<std::int16_t> quantum = page.render(n);
    played.insert(played.end(), quantum.begin(), quantum.end());
  }
  ASSERT_EQ(played.size(), recorded.samples.size());
  std::size_t first_difference = 0;
  while (first_difference < played.size() &&
         played[first_difference] == recorded.samples[first_difference]) {
    ++first_difference;
  }
  EXPECT_EQ(first_difference, played.size()) << "first differing frame " << first_difference / 2;
  EXPECT_EQ(page.player->broken, 0);
  EXPECT_GT(hsc_test::peak(recorded.samples), 500);  // the run had sound to compare
}

INSTANTIATE_TEST_SUITE_P(Runs, ChipStreamReplay,
                         testing::Values(
                             // The fade runs out before the stop: silence, then the stop.
                             SessionRun{"SpaceFadedToSilenceThenStopped", true,
                                        frames_for_ms(20'000), frames_for_ms(25'000),
                                        frames_for_ms(26'000)},
                             // The stop cuts the fade short at whatever loudness it had.
                             SessionRun{"SpaceStoppedMidFade", true, frames_for_ms(5'000),
                                        frames_for_ms(6'500), frames_for_ms(7'000)},
                             SessionRun{"TestModuleNeverFaded", false, frames_for_ms(99'000),
                                        frames_for_ms(99'000), frames_for_ms(8'000)}),
                         [](const auto& info) { return info.param.name; });
// A session's tune told ahead, as a web session tells it: whenever the page has less than
// half a second of it, the session tells it 2.5 s ahead; the fade and the stop cut in at
// their frames. Each message goes when the session sends it, and the page, 150 ms behind,
// gets it once it has played to 150 ms before the message's time.
struct ToldAheadRun {
  std::string name;
  std::size_t fade_frame = 0;
  std::size_t stop_frame = 0;
  std::size_t length_frames = 0;
};

void PrintTo(const ToldAheadRun& run, std::ostream* os) {
  *os << run.name;
}

// What the page hears, with every change that voided something told ahead.
class Listener final : public hsc::ChipEventSink {
 public:
  void chip_reset(std::int64_t sample) override { encoder.chip_reset(sample); }
  void chip_write(std::int64_t sample, int reg, int value) override {
    encoder.chip_write(sample, reg, value);
  }
  void card_loudness(std::int64_t sample, int loudness_63rds) override {
    encoder.card_loudness(sample, loudness_63rds);
  }
  void replace_after(std::int64_t sample) override {
    replaced_after.push_back(sample);
    encoder.replace_after(sample);
  }
  hsc::ChipStreamEncoder encoder;
  std::vector<std::int64_t> replaced_after;
};

struct Sent {
  std::size_t frame;  // the session's time when it went
  Bytes bytes;
};

class TuneToldAheadReplay : public testing::TestWithParam<ToldAheadRun> {};

TEST_P(TuneToldAheadReplay, GivesThePageTheProgramsSamplesAndEachChangeCutsIn) {
  const ToldAheadRun& run = GetParam();
  const std::size_t least = frames_for_ms(500), most = frames_for_ms(2500);
  const std::size_t latency = frames_for_ms(150);
  Listener listener;
  hsc::Playback playback;
  playback.set_event_sink(&listener);
  ASSERT_TRUE(playback.start(SPACE));
  hsc::TuneForecast told;
  std::vector<std::int16_t> heard(run.length_frames * 2);
  std::vector<Sent> sent;
  std::vector<std::size_t> ahead_at_changes;
  std::size_t frame = 0;
  while (frame < run.length_frames) {
    for (std::size_t at : {run.fade_frame, run.stop_frame}) {
      if (frame != at || !playback.playing()) continue;
      ahead_at_changes.push_back(static_cast<std::size_t>(told.told_until()) - frame);
      told.change(playback, listener);
      at == run.fade_frame ? playback.request_fade() : playback.stop();
    }
    if (!told.telling() || static_cast<std::size_t>(told.told_until()) <= frame + least) {
      told.tell(playback, static_cast<std::int64_t>(frame + most), listener);
    }
    sent.push_back({frame, listener.encoder.take()});
    // The session sleeps until the page is about to run out, or until the next change.
    std::size_t wake = run.length_frames;
    if (told.telling()) wake = std::min<std::size_t>(wake, told.told_until() - least + 1);
    for (std::size_t at : {run.fade_frame, run.stop_frame}) {
      if (at > frame) wake = std::min(wake, at);
    }
    playback.render(std::span(heard).subspan(frame * 2, (wake - frame) * 2));
    frame = wake;
  }
  sent.push_back({frame, listener.encoder.take()});

  PlayerBox page;
  std::vector<std::int16_t> played;
  std::size_t next = 0;
  while (played.size() < heard.size()) {
    const std::size_t page_frame = played.size() / 2;
    while (next < sent.size() && sent[next].frame <= page_frame + latency) {
      const Bytes& m = sent[next++].bytes;
      ASSERT_EQ(kyx_stream_player_feed(page.player.get(), m.data(), m.size()), 1);
    }
    const std::vector<std::int16_t> quantum =
        page.render(std::min<std::size_t>(128, heard.size() / 2 - page_frame));
    played.insert(played.end(), quantum.begin(), quantum.end());
  }
  std::size_t first_difference = 0;
  while (first_difference < played.size() && played[first_difference] == heard[first_difference])
    ++first_difference;
  EXPECT_EQ(first_difference, played.size()) << "first differing frame " << first_difference / 2;
  EXPECT_EQ(page.player->late_records, 0u);
  EXPECT_EQ(page.player->broken, 0);
  EXPECT_GT(hsc_test::peak(heard), 500);
  // Each change came while the page held the tune ahead, and cut in at its own frame.
  std::vector<std::int64_t> changes;
  for (std::size_t at : {run.fade_frame, run.stop_frame})
    if (at < run.length_frames) changes.push_back(static_cast<std::int64_t>(at));
  EXPECT_EQ(listener.replaced_after, changes);
  for (std::size_t ahead : ahead_at_changes) EXPECT_GT(ahead, least);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TuneToldAheadReplay,
    testing::Values(
        // The fade runs out before the stop; one frame after a tick, and the stop between two.
        ToldAheadRun{"FadedToSilenceThenStopped", frames_for_ms(6'000) + 1, frames_for_ms(10'300),
                     frames_for_ms(11'000)},
        // The stop cuts the fade short, a moment after the page was told more.
        ToldAheadRun{"StoppedMidFade", frames_for_ms(3'210), frames_for_ms(4'051),
                     frames_for_ms(5'000)},
        ToldAheadRun{"NeverChanged", frames_for_ms(99'000), frames_for_ms(99'000),
                     frames_for_ms(7'000)}),
    [](const auto& info) { return info.param.name; });

// The server plays the tune unheard: its stream must not depend on whether it synthesises.
TEST(ChipStream, AnUnheardRunSendsWhatAHeardOneDoes) {
  constexpr std::uint64_t ticks = 200;
  constexpr std::uint64_t fade_tick = 120;
  hsc::ChipStreamEncoder heard_stream;
  hsc::ChipStreamEncoder unheard_stream;
  hsc::Playback heard;
  hsc::Playback unheard;
  heard.set_event_sink(&heard_stream);
  unheard.set_event_sink(&unheard_stream);
  ASSERT_TRUE(heard.start(SPACE));
  ASSERT_TRUE(unheard.start(SPACE));
  std::vector<std::int16_t> buffer(2 * 500);
  while (heard.ticks_run() < ticks) {
    if (heard.ticks_run() == fade_tick) heard.request_fade();
    heard.render(buffer);
  }
  while (unheard.ticks_run() < heard.ticks_run()) {
    if (unheard.ticks_run() == fade_tick) unheard.request_fade();
    unheard.skip(unheard.samples_until_tick());  // the next tick, unheard
  }
  const Bytes heard_bytes = heard_stream.take();
  EXPECT_EQ(unheard_stream.take(), heard_bytes);
  EXPECT_GT(heard_bytes.size(), ticks * 4);
}

// Hand-made streams: a write, a loudness and a reset at their samples, and what the chip
// makes of them, compared with the same steps on a card of its own.
TEST(ChipStreamPlayer, AppliesEachRecordAtItsSample) {
  // At 0: key on a sine at full level (the card's self-test note). At 300: loudness 21.
  // At 700: reset. Deltas: 0, 300, 400.
  const Bytes stream = {
      0x00, 8,    0x20, 0x21, 0x23, 0x21, 0x40, 0x3F, 0x43,
      0x00, 0x63, 0xF0, 0x83, 0x0F, 0xA0, 0x41, 0xB0, 0x32,  // writes at 0
      0xB3, 0x09, 21,  // (300 << 2 | 3) = 0x4B3: loudness 21 at 300
      0xC2, 0x0C,      // (400 << 2 | 2) = 0x642: reset at 700
  };
  PlayerBox page;
  ASSERT_EQ(kyx_stream_player_feed(page.player.get(), stream.data(), stream.size()), 1);
  const std::vector<std::int16_t> got = page.render(1000);

  kyx_fm_chip card;
  kyx_fm_chip_init(&card);
  std::vector<std::int16_t> expected(2000);
  for (std::size_t i = 2; i < 18; i += 2) kyx_fm_chip_write(&card, stream[i], stream[i + 1]);
  kyx_fm_chip_render(&card, expected.data(), 300);
  kyx_fm_chip_set_loudness(&card, 21);
  kyx_fm_chip_render(&card, expected.data() + 600, 400);
  kyx_fm_chip_reset(&card);
  kyx_fm_chip_render(&card, expected.data() + 1400, 300);

  EXPECT_EQ(got, expected);
  EXPECT_GT(hsc_test::peak(std::span(got).first(600)), 1000);
  EXPECT_EQ(hsc_test::peak(std::span(got).subspan(1400)), 0);
  EXPECT_EQ(page.player->records_applied, 3u);
  EXPECT_EQ(page.player->late_records, 0u);
}

TEST(ChipStreamPlayer, ARecordThatComesAfterItsSampleActsAtOnceAndCountsAsLate) {
  PlayerBox page;
  page.render(500);
  const Bytes loudness_at_100 = {0x93, 0x03, 10};  // 100 << 2 | 3
  ASSERT_EQ(kyx_stream_player_feed(page.player.get(), loudness_at_100.data(), 3), 1);
  page.render(1);
  EXPECT_EQ(page.player->chip.loudness_63rds, 10);
  EXPECT_EQ(page.player->late_records, 1u);
  // The next record's delta counts from the late one's own sample: 100 + 450 = 550.
  const Bytes loudness_at_550 = {0x8B, 0x0E, 20};  // 450 << 2 | 3
  ASSERT_EQ(kyx_stream_player_feed(page.player.get(), loudness_at_550.data(), 3), 1);
  page.render(48);
  EXPECT_EQ(page.player->chip.loudness_63rds, 10);
  page.render(2);
  EXPECT_EQ(page.player->chip.loudness_63rds, 20);
  EXPECT_EQ(page.player->late_records, 1u);
}

TEST(ChipStreamPlayer, WaitsForARecordUntilAllOfItHasCome) {
  PlayerBox page;
  const Bytes first_half = {0x00, 2, 0x20};
  const Bytes second_half = {0x21, 0x23, 0x21};
  ASSERT_EQ(kyx_stream_player_feed(page.player.get(), first_half.data(), first_half.size()), 1);
  page.render(10);
  EXPECT_EQ(page.player->records_applied, 0u);
  ASSERT_EQ(kyx_stream_player_feed(page.player.get(), second_half.data(), second_half.size()), 1);
  page.render(10);
  EXPECT_EQ(page.player->records_applied, 1u);
  EXPECT_EQ(page.player->broken, 0);
}

TEST(ChipStream, ACutCountsBackFromTheLastRecordOnlyWhenItVoidsOne) {
  hsc::ChipStreamEncoder encoder;
  encoder.chip_write(100, 0x20, 1);
  encoder.replace_after(100);
  encoder.replace_after(250);
  EXPECT_EQ(encoder.take(), (Bytes{0x90, 0x03, 1, 0x20, 1})) << "100 << 2: one write, no cut";
  encoder.chip_write(300, 0x20, 2);
  encoder.replace_after(120);  // 180 samples back from 300: (180 << 2) = 0x2D0
  encoder.chip_write(130, 0x20, 3);
  EXPECT_EQ(encoder.take(), (Bytes{0xA0, 0x06, 1, 0x20, 2, 0xD0, 0x05, 0, 0x28, 1, 0x20, 3}));
}

TEST(ChipStreamPlayer, ACutDropsWhatWasToldAfterItsSampleAndTheRecordsAfterItCountFromThere) {
  PlayerBox page;
  // Loudness 10 at 100, 20 at 300, 30 at 500; then a cut to 250 (250 back from 500) and
  // loudness 40 at 300 (50 on from the cut).
  const Bytes told = {0x93, 0x03, 10, 0xA3, 0x06, 20, 0xA3, 0x06, 30};
  const Bytes cut = {0xE8, 0x07, 0, 0xCB, 0x01, 40};
  ASSERT_EQ(kyx_stream_player_feed(page.player.get(), told.data(), told.size()), 1);
  page.render(150);
  EXPECT_EQ(page.player->chip.loudness_63rds, 10);
  ASSERT_EQ(kyx_stream_player_feed(page.player.get(), cut.data(), cut.size()), 1);
  // A record acts once the samples before it are rendered.
  page.render(149);
  EXPECT_EQ(page.player->chip.loudness_63rds, 10);
  page.render(1);
  EXPECT_EQ(page.player->chip.loudness_63rds, 40);
  page.render(400);
  EXPECT_EQ(page.player->chip.loudness_63rds, 40) << "the loudness told for 500 was cut";
  EXPECT_EQ(page.player->records_applied, 2u);
  EXPECT_EQ(page.player->late_records, 0u);
}

TEST(ChipStreamPlayer, ACutThatComesLateStillMovesTheCountToItsSample) {
  PlayerBox page;
  const Bytes told = {0x93, 0x03, 10, 0xA3, 0x06, 20};  // loudness 10 at 100, 20 at 300
  ASSERT_EQ(kyx_stream_player_feed(page.player.get(), told.data(), told.size()), 1);
  page.render(400);
  // A cut to 200 (100 back from 300), loudness 30 at 250, and 40 at 650 (400 on).
  const Bytes cut = {0x90, 0x03, 0, 0xCB, 0x01, 30, 0xC3, 0x0C, 40};
  ASSERT_EQ(kyx_stream_player_feed(page.player.get(), cut.data(), cut.size()), 1);
  page.render(1);
  EXPECT_EQ(page.player->chip.loudness_63rds, 30);
  EXPECT_EQ(page.player->late_records, 1u);
  page.render(248);
  EXPECT_EQ(page.player->chip.loudness_63rds, 30);
  page.render(1);
  EXPECT_EQ(page.player->chip.loudness_63rds, 40);
}
struct Malformed {
  std::string name;
  Bytes bytes;
};

void PrintTo(const Malformed& m, std::ostream* os) {
  *os << m.name;
}

class ChipStreamMalformed : public testing::TestWithParam<Malformed> {};

// Whatever comes, the player reads nothing outside its queue, stops decoding and renders on.
TEST_P(ChipStreamMalformed, StopsTheDecodingAndRendersOn) {
  PlayerBox page;
  const Bytes& bytes = GetParam().bytes;
  kyx_stream_player_feed(page.player.get(), bytes.data(), bytes.size());
  page.render(100);
  EXPECT_EQ(page.player->broken, 1);
  EXPECT_EQ(page.player->sample, 100);
  const Bytes more = {0x02};
  EXPECT_EQ(kyx_stream_player_feed(page.player.get(), more.data(), more.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ChipStreamMalformed,
    testing::Values(Malformed{"VarintLongerThanNineBytes", Bytes(10, 0x80)},
                    Malformed{"WritesWithACountOfZero", {0x00, 0x00}},
                    Malformed{"ACutBeforeSampleZero", {0x53, 20, 0x54, 0x00}},  // 21 back from 20
                    Malformed{"LoudnessAbove63", {0x03, 64}},
                    Malformed{"DeltaBeyondDays", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
                    Malformed{"MoreThanTheQueueHolds", Bytes(kyx_stream_queue_bytes + 1, 0x02)}),
    [](const auto& info) { return info.param.name; });

}  // namespace
