// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/audio_output.h"

#include <SDL.h>

namespace hsc {

namespace {

constexpr int buffer_frames = 1024;  // about 23 ms at 44.1 kHz
constexpr int stereo_channels = 2;

void discard_log(void*, int, SDL_LogPriority, const char*) {}

bool muted = false;

}  // namespace

void mute_audio_output() {
  muted = true;
}

bool AudioOutput::open(int rate_hz, Fill fill, void* context) {
  close();
  if (muted) return false;
  SDL_LogSetOutputFunction(discard_log, nullptr);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // SDL's dummy driver throws every sample away: nothing could be heard, so synthesising
  // them would be wasted. Report no output, and the tune goes on unheard.
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver != nullptr && SDL_strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }

  fill_ = fill;
  context_ = context;
  SDL_AudioSpec wanted{};
  wanted.freq = rate_hz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = stereo_channels;
  wanted.samples = buffer_frames;
  wanted.callback = on_buffer;
  wanted.userdata = this;
  // No changes allowed: where the device differs, SDL converts our format to its own.
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::close() {
  if (device_ == 0) return;
  // Closing waits for SDL's audio thread to end, so no buffer is being filled after it.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::on_buffer(void* self, std::uint8_t* stream, int bytes) {
  auto* output = static_cast<AudioOutput*>(self);
  const auto frames = static_cast<std::size_t>(bytes) / (stereo_channels * sizeof(std::int16_t));
  output->fill_(output->context_, reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace hsc
