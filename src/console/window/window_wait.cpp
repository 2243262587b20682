// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/window/window_wait.h"

#include <cstdint>

#include "console/window/x11_wait.h"

namespace {

// SDL's own wait, woken by an event of the window's own pushed onto SDL's queue.
class SdlWait final : public WindowWait {
 public:
  bool next_event(SDL_Event& e, int ms) override { return SDL_WaitEventTimeout(&e, ms) == 1; }
  void wake() override {
    if (wake_event_ == no_event) return;  // SDL had no event type left: waits end on time
    SDL_Event e{};
    e.type = wake_event_;
    SDL_PushEvent(&e);  // safe from any thread
  }

 private:
  static constexpr std::uint32_t no_event = static_cast<std::uint32_t>(-1);
  std::uint32_t wake_event_{SDL_RegisterEvents(1)};
};

}  // namespace

std::unique_ptr<WindowWait> open_window_wait(SDL_Window* window,
                                             const std::atomic<bool>& display_lost) {
  if constexpr (x11_built)
    if (std::unique_ptr<WindowWait> wait = open_x11_wait(window, display_lost)) return wait;
  return std::make_unique<SdlWait>();
}
