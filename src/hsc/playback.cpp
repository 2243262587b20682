// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/playback.h"

#include <adplug/hsc.h>

#include <algorithm>
#include <utility>

#include "hsc/fm_card.h"
#include "hsc/module_provider.h"

namespace hsc {

// The HSC player, and a copy of it that plays on another card.
class TunePlayer final : public ChscPlayer {
 public:
  explicit TunePlayer(Copl* card) : ChscPlayer(card) {}
  // The player's whole state is its own (patterns, instruments, position, channels): only
  // the card it writes to is another.
  TunePlayer(const TunePlayer& from, Copl* card) : ChscPlayer(from) { opl = card; }
};

Playback::Playback(int rate_hz) : Playback(std::make_unique<FmCard>(rate_hz), rate_hz) {}

Playback::Playback(std::unique_ptr<Copl> chip, int rate_hz)
    : Playback(std::make_unique<FmCard>(std::move(chip)), rate_hz) {}

Playback::Playback(std::unique_ptr<FmCard> card, int rate_hz)
    : card_(std::move(card)),
      player_(std::make_unique<TunePlayer>(&card_->registers())),
      rate_hz_(rate_hz),
      clock_(rate_hz) {}

Playback::~Playback() = default;

std::int64_t Playback::time() const {
  return card_->sample();
}

std::unique_ptr<Playback> Playback::unheard_copy() const {
  std::unique_ptr<Playback> copy(new Playback(card_->unheard_copy(), rate_hz_));
  copy->player_ = std::make_unique<TunePlayer>(*player_, &copy->card_->registers());
  copy->clock_ = clock_;
  copy->fade_requested_.store(fade_requested_.load(std::memory_order_acquire),
                              std::memory_order_release);
  copy->playing_ = playing_;
  copy->ticks_run_ = ticks_run_;
  return copy;
}

void Playback::set_event_sink(ChipEventSink* sink) {
  card_->set_event_sink(sink);
}

bool Playback::start(std::span<const unsigned char> module) {
  stop();
  card_->restart_time();
  card_->reset();
  fade_requested_.store(false, std::memory_order_release);
  // Loading also rewinds the player to order entry 0, row 0, and sets up the chip.
  if (!player_->load(module_file_name, ModuleProvider(module))) return false;
  clock_.restart();
  playing_ = true;
  return true;
}

void Playback::stop() {
  if (!playing_) return;
  playing_ = false;
  card_->reset();
}

int Playback::loudness_63rds() const {
  return card_->loudness_63rds();
}

void Playback::render(std::span<std::int16_t> stereo) {
  advance(stereo.data(), static_cast<std::int64_t>(stereo.size() / channels));
}

void Playback::skip(std::int64_t frames) {
  if (playing_) advance(nullptr, frames);
}

// Moves time on by `frames`, synthesising them into `stereo` unless it is null, and runs
// each tick at the sample where it falls due, also one due right at the end.
void Playback::advance(std::int16_t* stereo, std::int64_t frames) {
  while (true) {
    if (playing_ && clock_.due()) {
      tick();
      clock_.take_tick();
    }
    if (frames == 0) return;
    const std::int64_t run = playing_ ? std::min(frames, clock_.samples_until_tick()) : frames;
    if (stereo != nullptr) {
      card_->render(stereo, static_cast<std::size_t>(run));
      stereo += run * channels;
    } else {
      card_->pass_unheard(static_cast<std::size_t>(run));
    }
    if (playing_) clock_.advance(run);
    frames -= run;
  }
}

void Playback::tick() {
  if (fade_requested_.load(std::memory_order_acquire)) card_->lower_loudness();
  // The player's answer is ignored on purpose: at the end mark it has already gone on with
  // order entry 0 within this very tick, and from then on it only reports that the song
  // has been round once. The tune never ends by itself.
  player_->update();
  ++ticks_run_;
}

}  // namespace hsc
