// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/window/window_backend.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>

#include "console/attribute.h"
#include "console/machine.h"
#include "console/retrace.h"
#include "console/run_signals.h"
#include "console/window/x11_wait.h"
#include "vga_font.h"

namespace {

// Set on the thread whose call found the display gone.
std::atomic<bool> display_lost{false};

// The 4:3 shape: the 720 x 400 picture shown 720 x 540.
constexpr int aspect_height = vga::picture_width * 3 / 4;

constexpr vga::Font font() {
  return vga::Font(vga_font, vga::glyph_bytes);
}

bool blinks(const Cell& c) {
  return attribute::blink(c.attr);
}

bool cursor_shows(const Machine& m) {
  const vga::CursorView c = vga::cursor_view(m);
  return c.type != CursorType::hidden && c.column >= 1 && c.column <= screen_columns &&
         c.row >= 1 && c.row <= screen_rows;
}

// The first microsecond of frame `frame` of the retrace clock.
std::int64_t frame_start_us(std::int64_t frame) {
  return (frame * frame_period_ns + 999) / 1000;
}

}  // namespace

void WindowBackend::note_display_lost() {
  // Nothing more: the window's wait on X is on the connection, which now reads as ready, and
  // the next look ends the run.
  display_lost = true;
}

void WindowBackend::wake(void* self) {
  static_cast<WindowBackend*>(self)->wait_->wake();
}

Result<std::unique_ptr<WindowBackend>> WindowBackend::open(const WindowSettings& settings,
                                                           Clock clock) {
  std::unique_ptr<WindowBackend> b(new WindowBackend(settings, std::move(clock)));
  if (const Result<void> created = b->create(); !created.ok()) return failure(created.why());
  return b;
}

WindowBackend::WindowBackend(const WindowSettings& settings, Clock clock)
    : settings_(settings), clock_(std::move(clock)) {}

Result<void> WindowBackend::create() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return failure(SDL_GetError());
  // SDL falls back to drivers that show nothing when there is no display: those only serve
  // when asked for by name (the tests do).
  const std::string driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked))
    return failure("no display found");
  // Where the video system draws windows itself (X11), a redraw of a few cells sends only
  // those to the display; elsewhere SDL shows the window's pixels through a texture.
  if (driver == "x11" || driver == "offscreen") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const int full_height = settings_.aspect ? aspect_height : vga::picture_height;
  scale_ = settings_.scale;
  if (scale_ <= 0) {
    SDL_Rect usable{};
    scale_ = 1;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
      scale_ = std::max(1, std::min(usable.w / vga::picture_width, usable.h / full_height));
  }
  picture_w_ = vga::picture_width * scale_;
  picture_h_ = full_height * scale_;
  window_ = SDL_CreateWindow("KyX Application Generator", SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, picture_w_, picture_h_, 0);
  if (!window_ || !SDL_GetWindowSurface(window_)) return failure(SDL_GetError());
  SDL_StartTextInput();
  measure_window();
  wait_ = open_window_wait(window_, display_lost);
  run_signals::set_wake(&WindowBackend::wake, this);
  return {};
}

WindowBackend::~WindowBackend() {
  run_signals::set_wake(nullptr, nullptr);
  wait_.reset();
  // A display that has gone takes its window with it; a call now would only fail again.
  if (display_lost) return;
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::int64_t WindowBackend::now_us() {
  return clock_now();
}

std::int64_t WindowBackend::clock_now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               epoch_)
      .count();
}

std::int64_t WindowBackend::frame_at(std::int64_t t_us) const {
  return t_us * 1000 / frame_period_ns;
}

void WindowBackend::service_signals() {
  const run_signals::Arrived a = run_signals::take();
  if (a.ending && !ended_) ended_ = ended_by_signal(a.ending);
  if (display_lost && !ended_) ended_ = ended_by(RunEnd::hang_up);
  if (ended_) throw *ended_;
  // The window has nothing to give back to the shell: Ctrl-Z in the terminal it was started
  // from simply stops the process until it is continued.
  if (a.stop) run_signals::stop_process();
}

void WindowBackend::measure_window() {
  SDL_GetWindowSizeInPixels(window_, &window_w_, &window_h_);
  // SDL answers the size it asked the display for; an X server knows better.
  if constexpr (x11_built) x11_window_size(window_, window_w_, window_h_);
}

SDL_Rect WindowBackend::picture_rect() const {
  const int out_w = window_w_, out_h = window_h_;
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN))
    return SDL_Rect{(out_w - picture_w_) / 2, (out_h - picture_h_) / 2, picture_w_, picture_h_};
  // Full screen: the largest whole multiple that fits, in the middle.
  const int height = settings_.aspect ? aspect_height : vga::picture_height;
  const int k = std::max(1, std::min(out_w / vga::picture_width, out_h / height));
  const int w = vga::picture_width * k, h = height * k;
  return SDL_Rect{(out_w - w) / 2, (out_h - h) / 2, w, h};
}

void WindowBackend::present(const Machine& m) {
  service_signals();
  draw(m, false);
}

void WindowBackend::draw(const Machine& m, bool force) {
  const vga::BlinkPhase blink = vga::blink_phase(frame_at(now_us()));
  const vga::TextScreen screen{m.video, m.dac, font(), blink, vga::cursor_view(m)};
  int left = screen_columns + 1, top = screen_rows + 1, right = 0, bottom = 0;
  auto painted = [&](int column, int row) {
    left = std::min(left, column);
    top = std::min(top, row);
    right = std::max(right, column);
    bottom = std::max(bottom, row);
  };

  if (m.generation != shown_generation_) {
    vga::paint_screen(screen, picture());
    any_blinking_ = std::any_of(m.video.begin(), m.video.end(), blinks);
    painted(1, 1);
    painted(screen_columns, screen_rows);
  } else {
    if (blink.text_on != shown_blink_.text_on && any_blinking_) {
      for (int row = 1; row <= screen_rows; ++row)
        for (int column = 1; column <= screen_columns; ++column)
          if (blinks(m.video[static_cast<std::size_t>(cell_index(column, row))])) {
            vga::paint_cell(screen, column, row, picture());
            painted(column, row);
          }
    }
    if (blink.cursor_on != shown_blink_.cursor_on && cursor_shows(m)) {
      vga::paint_cell(screen, screen.cursor.column, screen.cursor.row, picture());
      painted(screen.cursor.column, screen.cursor.row);
    }
  }
  shown_generation_ = m.generation;
  shown_blink_ = blink;

  const bool changed = right > 0;
  if (!changed && !force) return;
  const SDL_Rect cells = force ? SDL_Rect{1, 1, screen_columns, screen_rows}
                               : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
  if (show_cells(cells, force)) exposed_ = false;
}

bool WindowBackend::show_cells(const SDL_Rect& cells, bool whole_window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->format->BytesPerPixel != 4) return false;
  if (whole_window) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const SDL_Rect to = picture_rect();
  // Nearest neighbour: window pixel (x, y) of the picture shows picture pixel
  // (x * 720 / w, y * 400 / h). Widths are whole multiples; heights need not be (4:3).
  const int src_x0 = (cells.x - 1) * vga::cell_width;
  const int src_x1 = src_x0 + cells.w * vga::cell_width;
  const int src_y0 = (cells.y - 1) * vga::cell_height;
  const int src_y1 = src_y0 + cells.h * vga::cell_height;
  auto first_row_showing = [&](int src_y) {
    return (src_y * to.h + vga::picture_height - 1) / vga::picture_height;
  };
  SDL_Rect area{to.x + src_x0 * to.w / vga::picture_width, to.y + first_row_showing(src_y0),
                (src_x1 - src_x0) * to.w / vga::picture_width, 0};
  area.h = to.y + first_row_showing(src_y1) - area.y;
  const SDL_PixelFormat& f = *surface->format;
  const bool same_layout = f.Rmask == 0xFF0000 && f.Gmask == 0xFF00 && f.Bmask == 0xFF;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  // Each window row is made once from its picture row, pixel by pixel repeated; the rows
  // below it that show the same picture row are copies of it.
  const int k = to.w / vga::picture_width;
  const int x0 = std::max(area.x, 0), x1 = std::min(area.x + area.w, surface->w);
  const std::uint32_t* made = nullptr;
  int made_src_y = -1;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, surface->h); ++y) {
    const int src_y = (y - to.y) * vga::picture_height / to.h;
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                 y * surface->pitch);
    if (src_y == made_src_y) {
      std::copy(made + x0, made + x1, dst + x0);
      continue;
    }
    const std::uint32_t* src = pixels_.data() + src_y * vga::picture_width;
    for (int x = x0; x < x1;) {
      const int sx = (x - to.x) / k;
      const std::uint32_t p = same_layout ? src[sx]
                                          : SDL_MapRGB(&f, (src[sx] >> 16) & 0xFF,
                                                       (src[sx] >> 8) & 0xFF, src[sx] & 0xFF);
      const int run_end = std::min(x1, to.x + (sx + 1) * k);
      for (; x < run_end; ++x) dst[x] = p;
    }
    made = dst;
    made_src_y = src_y;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole_window) return SDL_UpdateWindowSurface(window_) == 0;
  return SDL_UpdateWindowSurfaceRects(window_, &area, 1) == 0;
}

std::int64_t WindowBackend::next_blink_us(const Machine& m) const {
  // The blinks to come only matter when something shows them.
  std::int64_t next = INT64_MAX;
  const std::int64_t frame = frame_at(clock_now());
  auto after = [&](int period) { return (frame / period + 1) * period; };
  if (any_blinking_) next = std::min(next, frame_start_us(after(vga::text_blink_frames)));
  if (cursor_shows(m)) next = std::min(next, frame_start_us(after(vga::cursor_blink_frames)));
  return next;
}

void WindowBackend::wait_input(Machine& m, std::int64_t deadline_us) {
  service_signals();
  if (m.generation != shown_generation_ || exposed_) draw(m, exposed_);
  SDL_Event e;
  if (next_event(m, deadline_us, e)) {
    handle(e, m);
    while (SDL_PollEvent(&e)) handle(e, m);
  }
  service_signals();
  draw(m, exposed_);
}

bool WindowBackend::next_event(const Machine& m, std::int64_t deadline_us, SDL_Event& e) {
  const std::int64_t now = now_us();
  const std::int64_t wake = std::min(deadline_us, next_blink_us(m));
  // Rounded up, so that a wait never ends just short of its time and spins.
  const std::int64_t ms = std::clamp<std::int64_t>((wake - now + 999) / 1000, 0, INT_MAX);
  return wait_->next_event(e, static_cast<int>(ms));
}

namespace {

// A key pressed to end the hold: not a modifier alone, nor F11, the window's own.
bool dismisses(const SDL_KeyboardEvent& key) {
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
      return false;
    case SDL_SCANCODE_F11:
      return (key.keysym.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) != 0;
    default:
      return true;
  }
}

}  // namespace

void WindowBackend::hold_last_screen(const Machine& m) {
  service_signals();
  draw(m, exposed_);
  for (;;) {
    SDL_Event e;
    bool event = next_event(m, INT64_MAX, e);
    while (event) {
      switch (e.type) {
        case SDL_QUIT:
          return;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) return;
          note_window_event(e.window);
          break;
        case SDL_KEYDOWN:
          if (e.key.repeat) break;
          if (dismisses(e.key)) return;
          if (e.key.keysym.scancode == SDL_SCANCODE_F11) toggle_full_screen();
          break;
        default:
          break;
      }
      event = SDL_PollEvent(&e) == 1;
    }
    service_signals();
    draw(m, exposed_);
  }
}

void WindowBackend::handle(const SDL_Event& e, Machine& m) {
  switch (e.type) {
    case SDL_QUIT:
      // Closing the window hangs up, as a terminal going away does.
      if (!ended_) ended_ = ended_by(RunEnd::hang_up);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE && !ended_) ended_ = ended_by(RunEnd::hang_up);
      note_window_event(e.window);
      break;
    case SDL_KEYDOWN: {
      const std::uint16_t held = e.key.keysym.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT);
      if (e.key.keysym.scancode == SDL_SCANCODE_F11 && held == 0) {
        if (!e.key.repeat) toggle_full_screen();
        break;
      }
      keyboard_.feed(e, m.keys);
      break;
    }
    default:
      keyboard_.feed(e, m.keys);
  }
}

void WindowBackend::note_window_event(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      measure_window();
      exposed_ = true;
      break;
    default:
      break;
  }
}

void WindowBackend::toggle_full_screen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  measure_window();
  exposed_ = true;
}

void WindowBackend::beep() {
  if (settings_.bell_fd >= 0) {
    const ssize_t n = ::write(settings_.bell_fd, "\a", 1);
    (void)n;  // a bell that does not ring is no fault of the run
  }
}
