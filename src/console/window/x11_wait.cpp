// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/window/x11_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace {

// Fills `info` with the X side of `window`; false where SDL does not show it on X.
bool x11_info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

// Xlib's default ends the process on any failed request, with status 1, as if the run had
// crashed. A failed request is no reason to end the show; a display that has really gone is
// what the handlers below are for.
int request_failed(Display*, XErrorEvent*) {
  return 0;
}

// Whom display_lost() tells: the window, which ends the run as after a hang-up at its next
// look.
void (*report_lost)() = nullptr;

// The X server has gone away, as a terminal can. Xlib would end the process after this
// handler; the exit handler below returns instead.
int display_lost(Display*) {
  if (report_lost) report_lost();
  return 0;
}
void display_lost_exit(Display*, void*) {}

class X11Wait final : public WindowWait {
 public:
  X11Wait(Display* display, int wake_fd, const std::atomic<bool>& lost)
      : display_(display), wake_fd_(wake_fd), lost_(lost) {}
  ~X11Wait() override { close(wake_fd_); }
  X11Wait(const X11Wait&) = delete;
  X11Wait& operator=(const X11Wait&) = delete;

  // SDL's own wait on X, without its wake-up: all that has come is taken first (each poll
  // reads the connection once there is nothing left to take), what Xlib holds read is looked
  // at, and only then is the connection waited on.
  bool next_event(SDL_Event& e, int ms) override {
    if (SDL_PollEvent(&e) == 1) return true;
    if (lost_) return false;
    XFlush(display_);
    const bool queued = XEventsQueued(display_, QueuedAfterReading) > 0;
    pollfd ready[] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    if (poll(ready, 2, queued || lost_ ? 0 : ms) > 0 && ready[1].revents) {
      std::uint64_t wakes;
      (void)!::read(wake_fd_, &wakes, sizeof wakes);
    }
    return !lost_ && SDL_PollEvent(&e) == 1;
  }

  void wake() override {
    const std::uint64_t one = 1;
    (void)!::write(wake_fd_, &one, sizeof one);
  }

 private:
  Display* display_;
  int wake_fd_;
  const std::atomic<bool>& lost_;
};

}  // namespace

void x11_ignore_refused_requests() {
  XSetErrorHandler(request_failed);
}

void x11_report_display_loss(SDL_Window* window, void (*lost)()) {
  if (std::string(SDL_GetCurrentVideoDriver()) != "x11") return;
  report_lost = lost;
  XSetIOErrorHandler(display_lost);
  SDL_SysWMinfo info;
  if (x11_info(window, info))
    XSetIOErrorExitHandler(info.info.x11.display, display_lost_exit, nullptr);
}

std::unique_ptr<WindowWait> open_x11_wait(SDL_Window* window,
                                          const std::atomic<bool>& display_lost) {
  SDL_SysWMinfo info;
  if (!x11_info(window, info)) return nullptr;
  const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd < 0) return nullptr;
  return std::make_unique<X11Wait>(info.info.x11.display, wake_fd, display_lost);
}

bool x11_window_size(SDL_Window* window, int& w, int& h) {
  SDL_SysWMinfo info;
  if (!x11_info(window, info)) return false;
  XWindowAttributes a{};
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) == 0 || a.width <= 0 ||
      a.height <= 0)
    return false;
  w = a.width;
  h = a.height;
  return true;
}
