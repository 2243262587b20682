// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/hscplayer.h"

#include <adplug/opl.h>

#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "hsc/audio_output.h"
#include "hsc/chip_events.h"
#include "hsc/fm_card.h"
#include "hsc/module_layout.h"
#include "hsc/playback.h"
#include "hsc/tune_forecast.h"
#include "hsc/unheard_clock.h"

namespace {

// The emulated card sits at the AdLib's own port, where a search (base port 0) finds it.
constexpr std::uint16_t emulated_card_port = 0x388;

struct Player {
  hsc::ChipMaker make_chip{hsc::make_nuked_chip};
  std::unique_ptr<hsc::Playback> playback;  // on the card's chip, from its first start
  hsc::AudioOutput audio;
  hsc::UnheardClock unheard;               // where no output opened
  std::uint16_t card_port = 0;             // 0 until a card is found
  hsc::ChipEventSink* listener = nullptr;  // told what the card does, on every playback
  hsc::TuneForecast told;                  // what the listener was told ahead of time
};

// The one card of the run; the run's teardown stops it before static objects go.
Player& player() {
  static Player p;
  return p;
}

void fill_from_playback(void* context, std::int16_t* stereo, std::size_t frames) {
  static_cast<hsc::Playback*>(context)->render({stereo, frames * hsc::channels});
}

// An unheard tune's ticks are run when the player layer is asked anything: a fade or a stop
// then comes between the ticks it would come between live.
void catch_up_unheard() {
  Player& p = player();
  if (p.playback) p.unheard.catch_up(*p.playback, hsc::UnheardClock::Clock::now());
}

// The tune is about to change at its present: what its listener was told ahead after that
// is void.
void change_tune() {
  Player& p = player();
  if (p.playback && p.listener) p.told.change(*p.playback, *p.listener);
}

bool detect(std::uint16_t base_port) {
  Player& p = player();
  p.card_port = 0;
  if (base_port != 0 && base_port != emulated_card_port) return false;
  const std::unique_ptr<Copl> chip = p.make_chip(hsc::sample_rate_hz);
  if (!chip || !hsc::fm_card_passes_self_test(*chip, hsc::sample_rate_hz)) return false;
  p.card_port = emulated_card_port;
  return true;
}

// Takes the tick away first (after this no tick runs), then clears the card.
void stop() {
  Player& p = player();
  if (!p.playback || !p.playback->playing()) return;
  change_tune();
  p.audio.close();
  p.unheard.stop();
  p.playback->stop();
}

bool start(const unsigned char* module) {
  Player& p = player();
  stop();
  if (p.card_port == 0 || module == nullptr) return false;
  if (!p.playback) {
    std::unique_ptr<Copl> chip = p.make_chip(hsc::sample_rate_hz);
    if (!chip) return false;
    p.playback = std::make_unique<hsc::Playback>(std::move(chip), hsc::sample_rate_hz);
    p.playback->set_event_sink(p.listener);
  }
  if (!p.playback->start(std::span(module, hsc::module_size(module)))) return false;
  if (!p.audio.open(hsc::sample_rate_hz, fill_from_playback, p.playback.get())) {
    p.unheard.start(hsc::UnheardClock::Clock::now());
    catch_up_unheard();  // the first tick, due at once
  }
  return true;
}

}  // namespace

void hsc::fit_fm_card(ChipMaker make_chip) {
  Player& p = player();
  stop();
  p.told.forget();
  p.playback.reset();
  p.card_port = 0;
  p.make_chip = std::move(make_chip);
}

void hsc::listen_to_card(ChipEventSink* sink) {
  Player& p = player();
  p.told.forget();
  p.listener = sink;
  if (p.playback) p.playback->set_event_sink(sink);
}

std::optional<std::chrono::steady_clock::time_point> hsc::tell_unheard_ahead(
    std::chrono::steady_clock::time_point at_least, std::chrono::steady_clock::time_point as_far) {
  catch_up_unheard();
  Player& p = player();
  if (!p.playback || !p.unheard.running() || !p.listener) return std::nullopt;
  if (!p.told.telling() || p.unheard.time_of(*p.playback, p.told.told_until()) <= at_least)
    p.told.tell(*p.playback, p.unheard.frames_at(*p.playback, as_far), *p.listener);
  return p.unheard.time_of(*p.playback, p.told.told_until());
}

bool HSCPLAYER(HscCode code, const unsigned char* module, std::uint8_t, std::uint8_t,
               std::uint16_t base_port) {
  catch_up_unheard();
  switch (code) {
    case HscCode::HSC_DETECT:
      return detect(base_port);
    case HscCode::HSC_START:
      return start(module);
    case HscCode::HSC_FADE:
      // Only a flag that the next ticks read; safe against a tick in progress.
      if (player().playback && player().playback->playing()) {
        change_tune();
        player().playback->request_fade();
      }
      return true;
    case HscCode::HSC_STOP:
      stop();
      return true;
  }
  return true;
}
