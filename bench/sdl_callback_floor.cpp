// SPDX-License-Identifier: GPL-2.0-or-later
// sdl_callback_floor [SECONDS]
//
// The floor under any live tune: SDL's audio output opened as the player opens it (44.1 kHz,
// 16-bit stereo, buffers of 1,024 frames) with a callback that only writes silence, for
// SECONDS (default 10). Reports the CPU time the process used, in live_play's form, so that
// the playback benchmark can set what the tune itself costs beside what any output costs.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int rate_hz = 44'100;
constexpr int buffer_frames = 1024;  // as the player's own output asks

double cpu_seconds() {
  rusage now{};
  getrusage(RUSAGE_SELF, &now);
  const auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return s(now.ru_utime) + s(now.ru_stime);
}

void silence(void*, Uint8* stream, int bytes) {
  std::memset(stream, 0, static_cast<std::size_t>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  const double length_s = argc > 1 ? std::strtod(argv[1], nullptr) : 10.0;
  if (argc > 2 || length_s <= 0) {
    std::fprintf(stderr, "usage: sdl_callback_floor [SECONDS]\n");
    return 2;
  }
  using clock = std::chrono::steady_clock;
  const auto started = clock::now();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "sdl_callback_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = rate_hz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = buffer_frames;
  wanted.callback = silence;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    std::fprintf(stderr, "sdl_callback_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_PauseAudioDevice(device, 0);
  std::this_thread::sleep_until(started + std::chrono::duration_cast<clock::duration>(
                                              std::chrono::duration<double>(length_s)));
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);

  const double wall_s = std::chrono::duration<double>(clock::now() - started).count();
  const double cpu_s = cpu_seconds();
  std::printf("wall_s %.3f cpu_s %.4f cpu_share %.4f\n", wall_s, cpu_s, cpu_s / wall_s);
  return 0;
}
