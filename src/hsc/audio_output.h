// SPDX-License-Identifier: GPL-2.0-or-later
// The system's sound output, through SDL2: 16-bit stereo at a given rate, filled from SDL's
// own audio thread by a callback. SDL says nothing: its log goes nowhere, and it installs no
// signal handlers of its own (the console owns those).
#pragma once

#include <cstddef>
#include <cstdint>

namespace hsc {

// From now on no output opens: every open answers false without touching the sound system,
// so the tune plays on unheard, as on a machine without sound.
void mute_audio_output();

class AudioOutput {
 public:
  using Fill = void (*)(void* context, std::int16_t* stereo, std::size_t frames);

  AudioOutput() = default;
  ~AudioOutput() { close(); }
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default output and starts calling `fill` for every buffer it needs. False
  // when no output opens (no driver, no device) or when the one SDL picks is its dummy
  // driver, which nobody hears; then nothing runs.
  bool open(int rate_hz, Fill fill, void* context);

  // Returns only once the last `fill` has ended; none comes after. Harmless when closed.
  void close();

 private:
  static void on_buffer(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  Fill fill_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace hsc
