// SPDX-License-Identifier: GPL-2.0-or-later
// window_fade: the farewell's palette fade in the window, frame by frame. Opens the window
// (on $DISPLAY, or SDL's offscreen driver when SDL_VIDEODRIVER=offscreen), shows the
// background screen and the status bar, and runs FadeOutPalette(1) RUNS times (default 5),
// the palette restored between runs. Every frame the window presents is timed; the frames
// that carry a palette step are the fade's. Prints, as medians over the runs:
//
//   palette frames     how many frames showed a new palette (64 expected)
//   first to last      from the first palette frame to the last: 63 frames at 70.086 Hz,
//                      898.9 ms expected, and the error against that
//   call to return     FadeOutPalette's own duration: 64 retrace waits, the first of them
//                      shorter by the part of a frame that had passed at the call
//   frame interval     median and largest time between two palette frames (14.27 ms)
//   frame cost         the time the window spent painting and showing one palette frame
//
//   window_fade [scale]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/conio.h"
#include "console/console.h"
#include "console/retrace.h"
#include "console/window/window_backend.h"
#include "palette/palette.h"
#include "show/statusbar.h"
#include "template.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Frame {
  Clock::time_point shown;
  double cost_ms{0};
  std::uint64_t generation{0};
};

// Shows the machine through the window and times every frame the window presents. A frame
// is seen on the window's surface: before each call one pixel of the top-left cell, which
// every new palette paints again, is given a colour the picture never has.
class TimedWindow final : public Backend {
 public:
  explicit TimedWindow(WindowBackend& window) : window_(window) {}
  std::int64_t now_us() override { return window_.now_us(); }
  void present(const Machine& m) override {
    mark();
    const Clock::time_point start = Clock::now();
    window_.present(m);
    if (!painted()) return;
    const Clock::time_point end = Clock::now();
    frames.push_back({end, ms_since(start, end), m.generation});
  }
  void wait_input(Machine& m, std::int64_t deadline_us) override {
    mark();
    window_.wait_input(m, deadline_us);
    // A frame drawn inside the wait (a blink): its cost is not told from the wait's.
    if (painted()) frames.push_back({Clock::now(), 0, m.generation});
  }
  void beep() override {}

  std::vector<Frame> frames;

 private:
  // The picture's first pixel (the window is the picture's size, so it is the window's).
  std::uint32_t& first_pixel() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.sdl_window());
    return *static_cast<std::uint32_t*>(surface->pixels);
  }
  void mark() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.sdl_window());
    marked_ = SDL_MapRGB(surface->format, 1, 2, 3);  // no 6-bit intensity scales to 1, 2 or 3
    first_pixel() = marked_;
  }
  bool painted() { return first_pixel() != marked_; }

  WindowBackend& window_;
  std::uint32_t marked_{0};
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::atoi(argv[1]) : 1;
  const int runs = std::getenv("RUNS") ? std::atoi(std::getenv("RUNS")) : 5;
  Result<std::unique_ptr<WindowBackend>> opened = WindowBackend::open({scale, false, -1});
  if (!opened.ok()) {
    std::fprintf(stderr, "window_fade: no window: %s\n", opened.why().c_str());
    return 1;
  }
  const std::unique_ptr<WindowBackend> window = std::move(opened).value();
  TimedWindow timed(*window);
  console::attach(timed);
  _setcursortype(0);
  puttext(1, 1, 80, 24, TEMPLATE);
  statusbar();
  unsigned char palette[768];
  GetPalette(palette);

  std::vector<double> counts, spans, calls, intervals, largest, costs;
  for (int run = 0; run < runs; ++run) {
    SetPalette(palette);
    delay(200);  // the restored palette shown, and a frame or so of no change
    timed.frames.clear();
    const std::uint64_t before_fade = console::machine().generation;
    const Clock::time_point call = Clock::now();
    FadeOutPalette(1);
    const Clock::time_point returned = Clock::now();
    timed.present(console::machine());  // the last step, as the next wait would show it

    std::vector<Frame> palette_frames;
    for (const Frame& f : timed.frames)
      if (f.generation > before_fade &&
          (palette_frames.empty() || f.generation != palette_frames.back().generation))
        palette_frames.push_back(f);
    counts.push_back(static_cast<double>(palette_frames.size()));
    if (palette_frames.size() < 2) continue;
    spans.push_back(ms_since(palette_frames.front().shown, palette_frames.back().shown));
    calls.push_back(ms_since(call, returned));
    std::vector<double> gaps;
    for (std::size_t i = 1; i < palette_frames.size(); ++i)
      gaps.push_back(ms_since(palette_frames[i - 1].shown, palette_frames[i].shown));
    intervals.push_back(median(gaps));
    largest.push_back(*std::max_element(gaps.begin(), gaps.end()));
    for (const Frame& f : palette_frames) costs.push_back(f.cost_ms);
  }

  const double frame_ms = 1000.0 / retrace_hz;
  const double expected_span = 63 * frame_ms;
  const double span = median(spans);
  // One tab-separated row per figure (figure, ours, baseline, peer, goal): bench/table.py.
  std::fprintf(stderr, "fade in the window (%s, scale %d), median of %d runs\n",
               SDL_GetCurrentVideoDriver(), window->scale(), runs);
  std::printf("window fade: palette frames\t%.0f\t\t\t= 64\n", median(counts));
  std::printf("window fade: first to last, ms\t%.1f\t\t\t= %.1f (%+.2f%%)\n", span, expected_span,
              100.0 * (span - expected_span) / expected_span);
  std::printf("window fade: call to return, ms\t%.1f\t\t\t%.1f to %.1f\n", median(calls),
              63 * frame_ms, 64 * frame_ms);
  std::printf("window fade: frame interval, median ms\t%.2f\t\t\t= %.2f\n", median(intervals),
              frame_ms);
  std::printf("window fade: frame interval, largest ms\t%.2f\t\t\t\n", median(largest));
  std::printf("window fade: frame cost, median ms\t%.3f\t\t\t\n", median(costs));
  std::printf("window fade: frame cost, largest ms\t%.3f\t\t\t\n",
              costs.empty() ? 0 : *std::max_element(costs.begin(), costs.end()));
  return 0;
}
