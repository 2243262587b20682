// SPDX-License-Identifier: GPL-2.0-or-later
// The tick where no audio device takes the sound: a thread that sleeps to absolute tick
// deadlines (tick k at start + k / tick_hz, so sleeping late never adds up) and runs one
// tick at each. It synthesises nothing, so a silent run costs next to no CPU.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace hsc {

class SilentTicker {
 public:
  using Tick = void (*)(void* context);

  SilentTicker() = default;
  ~SilentTicker() { stop(); }
  SilentTicker(const SilentTicker&) = delete;
  SilentTicker& operator=(const SilentTicker&) = delete;

  // Runs tick 0 at once, then one tick per period until stop.
  void start(Tick tick, void* context);

  // Returns only once the last tick has ended; none comes after. Harmless when stopped.
  void stop();

  bool running() const { return thread_.joinable(); }

 private:
  void run(Tick tick, void* context);

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace hsc
