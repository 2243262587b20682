// SPDX-License-Identifier: GPL-2.0-or-later
// The console shown as the VGA showed it: an SDL2 window holding the 720 x 400 picture of the
// text mode, scaled by a whole number with no smoothing, keys from SDL's events as the PC's
// BIOS codes.
//
// The picture is computed from the cells, the font and the DAC whenever they change; while
// nothing changes, the window is redrawn only where text or the cursor blinks. F11 toggles
// full screen. Closing the window is a hang-up. The waits end the run by throwing RunEnded.
#pragma once

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/run_end.h"
#include "console/vga_picture.h"
#include "console/window/window.h"
#include "console/window/window_keys.h"
#include "console/window/window_wait.h"
#include "result/result.h"

class WindowBackend final : public Backend {
 public:
  // Microseconds since the window opened, unless a clock is given where it is made.
  using Clock = std::function<std::int64_t()>;

  // Opens the window, or answers why none could be opened.
  static Result<std::unique_ptr<WindowBackend>> open(const WindowSettings& settings,
                                                     Clock clock = {});
  ~WindowBackend() override;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  std::int64_t now_us() override;
  void present(const Machine& m) override;
  void wait_input(Machine& m, std::int64_t deadline_us) override;
  void beep() override;

  // The run is over: keeps the last screen `m` shows until a key is pressed or the window is
  // closed, drawing nothing new on it (the cursor blinks on, as the VGA's does). F11 still
  // toggles full screen; a signal still ends the run (RunEnded), as at any wait.
  void hold_last_screen(const Machine& m);

  // The display has gone away (x11_wait.h tells): the run ends as after a hang-up at the next
  // look, and nothing talks to the display any more.
  static void note_display_lost();

  // The whole number the picture is scaled by, and the window it is shown in.
  int scale() const { return scale_; }
  SDL_Window* sdl_window() const { return window_; }

 private:
  WindowBackend(const WindowSettings& settings, Clock clock);
  Result<void> create();
  // The signal receiver's call, on its own thread: ends the window's wait.
  static void wake(void* self);
  // Acts on the signals and ends that came since the last look: throws RunEnded once the
  // run has ended; a stop stops the process.
  void service_signals();
  void handle(const SDL_Event& e, Machine& m);
  // Waits for the next event, or for the next blink of what `m` shows, and answers it.
  bool next_event(const Machine& m, std::int64_t deadline_us, SDL_Event& e);
  void toggle_full_screen();
  // A change of the window that may have changed its size or what it shows.
  void note_window_event(const SDL_WindowEvent& e);
  // Finds the size the window has on the display, in pixels.
  void measure_window();
  // Paints what changed since the last frame and shows it; `force` shows all of it even when
  // nothing changed (the window was exposed or changed its size).
  void draw(const Machine& m, bool force);
  // Copies the picture's pixels in `cells` (screen coordinates) to the window, scaled, and
  // shows them.
  bool show_cells(const SDL_Rect& cells, bool whole_window);
  // When the next blink of text or cursor that shows is due, or INT64_MAX.
  std::int64_t next_blink_us(const Machine& m) const;
  std::int64_t frame_at(std::int64_t t_us) const;
  std::int64_t clock_now() const;
  vga::Pixels picture() { return vga::Pixels(pixels_.data(), pixels_.size()); }
  SDL_Rect picture_rect() const;

  WindowSettings settings_;
  Clock clock_;
  std::chrono::steady_clock::time_point epoch_{std::chrono::steady_clock::now()};
  SDL_Window* window_{nullptr};
  SDL_Renderer* renderer_{nullptr};
  SDL_Texture* texture_{nullptr};
  int scale_{1};
  int picture_w_{vga::picture_width};  // the picture's size in the window, at scale_
  int picture_h_{vga::picture_height};
  int window_w_{vga::picture_width};  // the window's own size on the display
  int window_h_{vga::picture_height};
  std::vector<std::uint32_t> pixels_ =
      std::vector<std::uint32_t>(vga::picture_width * vga::picture_height, 0);
  window_keys::Keyboard keyboard_{};
  // What the picture shows now.
  std::uint64_t shown_generation_{~0ull};
  vga::BlinkPhase shown_blink_{};
  bool any_blinking_{false};
  bool exposed_{false};
  // The wait for SDL's events, which the signals' receiver wakes.
  std::unique_ptr<WindowWait> wait_{};
  std::optional<RunEnded> ended_{};
};
