// SPDX-License-Identifier: GPL-2.0-or-later
// The run's window: opened once at the start, closed at the end.
#include "console/window/window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/window/window_backend.h"

namespace {

// Library messages (the video and sound systems' among them) stay off the terminal the
// window was started from. Answers where standard error was, for the program's own words.
int silence_stderr() {
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDERR_FILENO);
    close(null);
  }
  return saved;
}

// The X server has gone away, as a terminal can. Xlib would end the process after this
// handler; the exit handler below returns instead, and the window ends the run as after a
// hang-up at its next look.
int display_lost(Display*) {
  WindowBackend::note_display_lost();
  return 0;
}
void display_lost_exit(Display*, void*) {}

// Xlib's default ends the process on any failed request, with status 1, as if the run had
// crashed. A failed request is no reason to end the show; a display that has really gone is
// what the handler above is for.
int request_failed(Display*, XErrorEvent*) {
  return 0;
}

class WindowConsole final : public OpenConsole {
 public:
  WindowConsole(std::unique_ptr<WindowBackend> window, int saved_stderr)
      : window_(std::move(window)), saved_stderr_(saved_stderr) {}
  ~WindowConsole() override {
    window_.reset();
    give_back_stderr();
  }

  // A key or a close, and the user is done with the last screen.
  void hold_last_screen() override { window_->hold_last_screen(console::machine()); }

  void give_back(const RunEnded&) override {
    console::detach();
    window_.reset();  // closes the window, unless the display has gone
    give_back_stderr();
  }

 private:
  void give_back_stderr() {
    if (saved_stderr_ < 0) return;
    dup2(saved_stderr_, STDERR_FILENO);
    close(saved_stderr_);
    saved_stderr_ = -1;
  }

  std::unique_ptr<WindowBackend> window_;
  int saved_stderr_;
};

}  // namespace

std::unique_ptr<OpenConsole> open_window_console(const WindowSettings& settings) {
  const int terminal = silence_stderr();
  // A beep rings the bell of the terminal the window was started from, if there is one.
  WindowSettings with_bell = settings;
  if (terminal >= 0 && isatty(terminal)) with_bell.bell_fd = terminal;
  // Before the video system starts: it keeps the handler it finds, passes failures on to it,
  // and puts it back before it closes its connections.
  XSetErrorHandler(request_failed);
  Result<std::unique_ptr<WindowBackend>> opened = WindowBackend::open(with_bell);
  if (!opened.ok()) {
    dprintf(terminal, "kyxapp: cannot open a window (%s); --window needs a display\n",
            opened.why().c_str());
    dup2(terminal, STDERR_FILENO);
    close(terminal);
    throw refused(1);
  }
  std::unique_ptr<WindowBackend> window = std::move(opened).value();
  if (std::string(SDL_GetCurrentVideoDriver()) == "x11") {
    XSetIOErrorHandler(display_lost);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window->sdl_window(), &info) && info.subsystem == SDL_SYSWM_X11)
      XSetIOErrorExitHandler(info.info.x11.display, display_lost_exit, nullptr);
  }
  console::attach(*window);
  return std::make_unique<WindowConsole>(std::move(window), terminal);
}
