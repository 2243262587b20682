// SPDX-License-Identifier: GPL-2.0-or-later
// An unheard tune told ahead of time: a listener elsewhere (the web page) hears now what the
// card will do for a while to come, and need not be told tick by tick. Until someone changes
// the tune (a fade, a stop, a start), what it does is fixed: a copy of the playback that
// synthesises nothing, moved on ahead, makes the very events that the playback itself will
// make, and meanwhile the playback tells nobody. A change voids what was told past the
// moment it comes: the listener hears so (ChipEventSink::replace_after), and then hears the
// playback itself again, until it is told ahead once more.
#pragma once

#include <cstdint>
#include <memory>

#include "hsc/playback.h"

namespace hsc {

class ChipEventSink;

class TuneForecast {
 public:
  TuneForecast();
  ~TuneForecast();
  TuneForecast(const TuneForecast&) = delete;
  TuneForecast& operator=(const TuneForecast&) = delete;

  // Whether the listener has been told ahead, since the last change.
  bool telling() const { return ahead_ != nullptr; }
  // The tune's sample up to which the listener has heard, that sample's events included;
  // only while telling.
  std::int64_t told_until() const { return told_until_; }

  // Tells `listener` what `playback` will do up to its sample `until`, from where the last
  // telling ended or else from the playback's present. Nothing while it does not play.
  void tell(Playback& playback, std::int64_t until, ChipEventSink& listener);

  // `playback` is about to change, at its present: the listener, told up to there at
  // least, hears that what it was told after it is void, and hears the playback itself
  // from now on.
  void change(Playback& playback, ChipEventSink& listener);

  // Forgets what it told, for a listener that goes: the playback tells nobody of it.
  void forget() { ahead_.reset(); }

 private:
  std::unique_ptr<Playback> ahead_;
  std::int64_t told_until_ = 0;
};

}  // namespace hsc
