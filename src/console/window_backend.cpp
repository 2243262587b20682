/*
 * Paints the machine's text cells into a pixel buffer, uploads the changed part to a texture and
 * stretches that into an SDL window, taking SDL's events while it waits for input. Drawing and
 * waiting use what create makes, so open has to succeed first. present and wait_input both draw
 * through draw, which compares the machine's generation and the blink phase with those last shown
 * to decide what to repaint. Signals and the closing of the window meet in terminate_signal, which
 * service_signals acts on. Key events go through keyboard_ into the machine's own queue.
 */
#include "console/window_backend.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "console/attribute.h"
#include "console/machine.h"
#include "console/retrace.h"
#include "vga_font.h"

namespace {

// The number of the signal that ends the run, or 0 while there is none. Its type lets a signal
// handler write it while the main code reads it.
volatile std::sig_atomic_t terminate_signal = 0;

// The 4:3 shape: the 720 x 400 picture shown 720 x 540.
constexpr int aspect_height = vga::picture_width * 3 / 4;

constexpr vga::Font font() {
  return vga::Font(vga_font, vga::glyph_bytes);
}

bool blinks(const Cell& c) {
  return attribute::blink(c.attr);
}

// A position outside the 1-based grid counts as not showing. draw relies on this before it paints
// the cursor's cell, and next_blink_us before it wakes for the cursor.
bool cursor_shows(const Machine& m) {
  const vga::CursorView c = vga::cursor_view(m);
  return c.type != CursorType::hidden && c.column >= 1 && c.column <= screen_columns &&
         c.row >= 1 && c.row <= screen_rows;
}

// The first microsecond of frame `frame` of the retrace clock.
std::int64_t frame_start_us(std::int64_t frame) {
  // Rounded up, so that frame_at of the result is already the new frame: a frame starting at 1500
  // ns gives 2 us, where 1 us would still lie in the frame before and the wait would wake too
  // early.
  return (frame * frame_period_ns + 999) / 1000;
}

}  // namespace

// Does no more than store a number, as little else is allowed in a signal handler. The first
// signal is kept and later ones do not replace it.
void WindowBackend::on_signal(int sig) {
  if (!terminate_signal) terminate_signal = sig;
}

std::unique_ptr<WindowBackend> WindowBackend::open(const WindowSettings& settings, std::string& why,
                                                   Clock clock) {
  std::unique_ptr<WindowBackend> b(new WindowBackend(settings, std::move(clock)));
  // When a step fails, b goes out of scope and the destructor releases whatever had been made by
  // then.
  if (!b->create(why)) return nullptr;
  return b;
}

WindowBackend::WindowBackend(const WindowSettings& settings, Clock clock)
    : settings_(settings), clock_(std::move(clock)) {}

bool WindowBackend::create(std::string& why) {
  // Set before the video starts, because SDL would otherwise catch SIGINT and SIGTERM itself and
  // report them as SDL_QUIT, which handle records as a hang-up.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The picture is the screen: the desktop's compositor must not be switched off for it.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  const int full_height = settings_.aspect ? aspect_height : vga::picture_height;
  scale_ = settings_.scale;
  // A scale of zero or less asks for the largest that fits the first display. With 1920 x 1040
  // usable and the 4:3 shape, min(1920 / 720, 1040 / 540) = min(2, 1) gives 1; without the shape,
  // 1040 / 400 allows 2. It stays 1 if the display is too small or its size is unknown.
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
  if (window_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  // The texture keeps the unscaled 720 x 400 at every scale; the stretching is left to
  // SDL_RenderCopy.
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 vga::picture_width, vga::picture_height);
  // Each step is tried only if the one before it worked, so a missing texture stands for a failure
  // of any of the three.
  if (!texture_) {
    why = SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  // Keys that type give no code on key down, so their characters reach the machine only through
  // the text events turned on here.
  SDL_StartTextInput();
  return true;
}

WindowBackend::~WindowBackend() {
  // Taken down in the reverse order of making: destroying the renderer also frees its textures, so
  // the texture has to go first.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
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
  // The status is the one a shell gives for a process ended by that signal, such as 129 for
  // SIGHUP. std::exit does not return, so callers carry on only when no end is pending.
  if (terminate_signal) std::exit(128 + terminate_signal);
}

SDL_Rect WindowBackend::picture_rect() const {
  int out_w = picture_w_, out_h = picture_h_;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  // SDL_WINDOW_FULLSCREEN is one of the bits of SDL_WINDOW_FULLSCREEN_DESKTOP, so this test also
  // recognises the mode toggle_full_screen sets.
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN))
    return SDL_Rect{(out_w - picture_w_) / 2, (out_h - picture_h_) / 2, picture_w_, picture_h_};
  // Full screen: the largest whole multiple that fits, in the middle.
  const int height = settings_.aspect ? aspect_height : vga::picture_height;
  // On a 1920 x 1080 display with the 4:3 shape, k = min(2, 2) = 2 and the picture is 1440 x 1080
  // at x = 240, y = 0.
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
  // The smallest box around the painted cells, in 1-based columns and rows with both ends
  // included. It starts inside out, so right stays 0 until something is painted.
  int left = screen_columns + 1, top = screen_rows + 1, right = 0, bottom = 0;
  auto painted = [&](int column, int row) {
    left = std::min(left, column);
    top = std::min(top, row);
    right = std::max(right, column);
    bottom = std::max(bottom, row);
  };

  // A new generation repaints the whole screen, and only then is any_blinking_ worked out again;
  // it holds for as long as the generation stays the same.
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
  // Recorded before the early return, so that the next call compares with this moment even if
  // nothing needed painting.
  shown_generation_ = m.generation;
  shown_blink_ = blink;

  const bool changed = right > 0;
  if (!changed && !force) return;
  if (changed) {
    last_painted_ = SDL_Rect{left, top, right - left + 1, bottom - top + 1};
    // Cells become pixels counted from 0: columns 3 to 5 start at 2 cell widths and are 3 cell
    // widths wide.
    const SDL_Rect area{(left - 1) * vga::cell_width, (top - 1) * vga::cell_height,
                        last_painted_.w * vga::cell_width, last_painted_.h * vga::cell_height};
    // Points at the box's first pixel inside the full picture. The row length passed to SDL is
    // therefore that of the whole picture, not of the box.
    const std::uint32_t* first = pixels_.data() + area.y * vga::picture_width + area.x;
    SDL_UpdateTexture(texture_, &area, first,
                      static_cast<int>(vga::picture_width * sizeof(std::uint32_t)));
  }
  // The whole window is redrawn even for one changed cell, since SDL does not promise that the
  // last frame survives SDL_RenderPresent. The black also fills the borders around the picture.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect to = picture_rect();
  SDL_RenderCopy(renderer_, texture_, nullptr, &to);
  SDL_RenderPresent(renderer_);
  ++frames_presented_;
  exposed_ = false;
}

std::int64_t WindowBackend::next_blink_us(const Machine& m) const {
  // The blinks to come only matter when something shows them.
  std::int64_t next = INT64_MAX;
  const std::int64_t frame = frame_at(clock_now());
  // The next multiple of the period strictly after this frame: with a period of 16, frame 35 gives
  // 48 and frame 32 gives 48 too, so the answer is never the present frame.
  auto after = [&](int period) { return (frame / period + 1) * period; };
  if (any_blinking_) next = std::min(next, frame_start_us(after(vga::text_blink_frames)));
  if (cursor_shows(m)) next = std::min(next, frame_start_us(after(vga::cursor_blink_frames)));
  return next;
}

// Waits once, until an event, the next blink or the deadline, so it may return without a key in
// the queue.
void WindowBackend::wait_input(Machine& m, std::int64_t deadline_us) {
  service_signals();
  // Has to come before next_blink_us, which reads the any_blinking_ that draw brings up to date.
  if (m.generation != shown_generation_ || exposed_) draw(m, exposed_);
  const std::int64_t now = now_us();
  const std::int64_t wake = std::min(deadline_us, next_blink_us(m));
  SDL_Event e;
  bool got = false;
  if (wake == INT64_MAX) {
    got = SDL_WaitEvent(&e) == 1;
  } else {
    // Rounded up, so that a wait never ends just short of its time and spins.
    const std::int64_t ms = std::clamp<std::int64_t>((wake - now + 999) / 1000, 0, INT_MAX);
    // A time already past becomes 0 ms, which takes a waiting event but does not sleep.
    got = SDL_WaitEventTimeout(&e, static_cast<int>(ms)) == 1;
  }
  if (got) {
    handle(e, m);
    while (SDL_PollEvent(&e)) handle(e, m);
  }
  // Looked at again because an event just handled may have been the closing of the window.
  service_signals();
  draw(m, exposed_);
}

void WindowBackend::handle(const SDL_Event& e, Machine& m) {
  switch (e.type) {
    case SDL_QUIT:
      // Closing the window hangs up, as a terminal going away does.
      if (!terminate_signal) terminate_signal = SIGHUP;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE && !terminate_signal) terminate_signal = SIGHUP;
      // What the window showed may be lost though no cell changed, so the next draw in wait_input
      // is forced.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        exposed_ = true;
      break;
    case SDL_KEYDOWN: {
      const std::uint16_t held = e.key.keysym.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT);
      // Only F11 without Shift, Ctrl or Alt is taken; with one of them it goes to the machine.
      // Repeats of a held F11 are swallowed, so the window does not flip back and forth.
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

void WindowBackend::toggle_full_screen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  // The desktop variant keeps the display's resolution, and picture_rect fits the picture to it.
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  exposed_ = true;
}

void WindowBackend::beep() {
  // A negative descriptor means there is no bell.
  if (settings_.bell_fd >= 0) {
    const ssize_t n = ::write(settings_.bell_fd, "\a", 1);
    (void)n;  // a bell that does not ring is no fault of the run
  }
}

std::vector<std::uint32_t> WindowBackend::read_output(int& width, int& height) const {
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(),
                       width * static_cast<int>(sizeof(std::uint32_t)));
  return out;
}
