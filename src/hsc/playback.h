// SPDX-License-Identifier: GPL-2.0-or-later
// The tune's playback on the FM card, driven by samples: the host asks for audio, and the
// player's ticks run at their exact sample inside that request. The live player feeds it
// from the audio device (or, with no device, moves its time on unheard); tests and tools
// call it directly to render offline through the very same code.
//
// Not thread-safe: one caller at a time. Only request_fade may come from another thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "hsc/tick_clock.h"

class Copl;

namespace hsc {

class ChipEventSink;
class FmCard;
class TunePlayer;

inline constexpr int sample_rate_hz = 44'100;
inline constexpr int channels = 2;  // interleaved left, right

class Playback {
 public:
  explicit Playback(int rate_hz = sample_rate_hz);
  // Playback on another emulated chip that renders at `rate_hz` (see FmCard).
  Playback(std::unique_ptr<Copl> chip, int rate_hz);
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // Stops what plays, loads `module` (HSC-Tracker format) and plays it from its first
  // order entry at full loudness; the first tick falls on the next sample. The bytes must
  // stay alive and unchanged until stop. False when the module does not load.
  bool start(std::span<const unsigned char> module);

  // Raises the fade flag: from the next tick on, every tick lowers the loudness by one
  // 63rd, so the tune is silent 63 ticks later and runs on silently. A second call changes
  // nothing; only start sets the loudness back to full.
  void request_fade() { fade_requested_.store(true, std::memory_order_release); }

  // No tick runs any more and the card is cleared, so every later sample is silence.
  void stop();

  bool playing() const { return playing_; }

  // The tune's time: the next sample to be synthesised or passed, counted from its start.
  std::int64_t time() const;

  // A copy of this playback as it is now, for telling ahead what it will do: the same tune
  // at the same point, fade and loudness, on a card that synthesises nothing and tells
  // nobody. Moved on (skip), it makes the very events that this one will make over the same
  // samples, as long as nobody fades or stops this one.
  std::unique_ptr<Playback> unheard_copy() const;

  // From now on `sink` (or nobody, when null) hears what the card does, at its sample,
  // counted from the start of the tune. Heard or unheard, the events are the same. Set it
  // while nothing else runs on the playback; its calls come from whoever runs the ticks.
  void set_event_sink(ChipEventSink* sink);

  // Synthesises stereo frames (stereo.size() / 2 of them), running every tick that falls
  // within them at its sample.
  void render(std::span<std::int16_t> stereo);

  // Moves time on by `frames` unheard: every tick that falls within them (or is due now)
  // runs at its sample, but no sample is synthesised. This is how the tune goes on where no
  // audio device takes its sound.
  void skip(std::int64_t frames);

  int rate_hz() const { return rate_hz_; }

  // Samples that pass before the next tick falls due (0 when one is due now).
  std::int64_t samples_until_tick() const { return clock_.samples_until_tick(); }

  std::uint64_t ticks_run() const { return ticks_run_; }
  int loudness_63rds() const;

 private:
  Playback(std::unique_ptr<FmCard> card, int rate_hz);
  void advance(std::int16_t* stereo, std::int64_t frames);
  void tick();

  std::unique_ptr<FmCard> card_;
  std::unique_ptr<TunePlayer> player_;
  int rate_hz_;
  TickClock clock_;
  std::atomic<bool> fade_requested_ = false;
  bool playing_ = false;
  std::uint64_t ticks_run_ = 0;
};

}  // namespace hsc
