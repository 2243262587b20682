#include "hsc/hscplayer.h"

#include <span>

#include "hsc/audio_output.h"
#include "hsc/card_search.h"
#include "hsc/fm_card.h"
#include "hsc/module_layout.h"
#include "hsc/playback.h"
#include "hsc/silent_ticker.h"

namespace {

// The emulated card sits at the AdLib's own port, where a search (base port 0) finds it.
constexpr std::uint16_t emulated_card_port = 0x388;

struct Player {
  hsc::Playback playback;
  hsc::AudioOutput audio;
  hsc::SilentTicker ticker;
  std::uint16_t card_port = 0;  // 0 until a card is found
};

// Made once and never destroyed: the stop at process exit may run after static objects
// are gone.
Player& player() {
  static Player& p = *new Player;
  return p;
}

void fill_from_playback(void* context, std::int16_t* stereo, std::size_t frames) {
  static_cast<hsc::Playback*>(context)->render({stereo, frames * hsc::channels});
}

void tick_unheard(void* context) {
  static_cast<hsc::Playback*>(context)->run_next_tick_unheard();
}

bool detect(std::uint16_t base_port) {
  Player& p = player();
  p.card_port = 0;
  if (hsc::next_card_search_fails()) return false;
  const bool answers = base_port == 0 || base_port == emulated_card_port;
  if (!answers || !hsc::fm_card_passes_self_test(hsc::sample_rate_hz)) return false;
  p.card_port = emulated_card_port;
  return true;
}

// Takes the tick away first (after this no tick runs), then clears the card.
void stop() {
  Player& p = player();
  if (!p.playback.playing()) return;
  p.audio.close();
  p.ticker.stop();
  p.playback.stop();
}

bool start(const unsigned char* module) {
  Player& p = player();
  stop();
  if (p.card_port == 0 || module == nullptr) return false;
  if (!p.playback.start(std::span(module, hsc::module_size(module)))) return false;
  if (!p.audio.open(hsc::sample_rate_hz, fill_from_playback, &p.playback)) {
    p.ticker.start(tick_unheard, &p.playback);
  }
  return true;
}

}  // namespace

void listen_to_card(hsc::ChipEventSink* sink) {
  player().playback.set_event_sink(sink);
}

bool HSCPLAYER(HscCode code, const unsigned char* module, std::uint8_t, std::uint8_t,
               std::uint16_t base_port) {
  switch (code) {
    case HscCode::HSC_DETECT:
      return detect(base_port);
    case HscCode::HSC_START:
      return start(module);
    case HscCode::HSC_FADE:
      // Only a flag that the next ticks read; safe against a tick in progress.
      if (player().playback.playing()) player().playback.request_fade();
      return true;
    case HscCode::HSC_STOP:
      stop();
      return true;
  }
  return true;
}
