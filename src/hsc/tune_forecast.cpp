// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/tune_forecast.h"

#include "hsc/chip_events.h"

namespace hsc {

TuneForecast::TuneForecast() = default;
TuneForecast::~TuneForecast() = default;

void TuneForecast::tell(Playback& playback, std::int64_t until, ChipEventSink& listener) {
  if (!playback.playing()) return;
  if (!ahead_) {
    // The copy's events from here on are the playback's: the listener hears them once.
    ahead_ = playback.unheard_copy();
    ahead_->set_event_sink(&listener);
    playback.set_event_sink(nullptr);
    told_until_ = playback.time();
  }
  if (until <= told_until_) return;
  ahead_->skip(until - told_until_);
  told_until_ = until;
}

void TuneForecast::change(Playback& playback, ChipEventSink& listener) {
  if (!ahead_) return;
  // What the playback has done since the last telling was never heard: the copy tells it.
  tell(playback, playback.time(), listener);
  ahead_.reset();
  listener.replace_after(playback.time());
  playback.set_event_sink(&listener);
}

}  // namespace hsc
