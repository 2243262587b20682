// SPDX-License-Identifier: GPL-2.0-or-later
// The run's window: opened once at the start, closed at the end.
#include "console/window/window.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/window/window_backend.h"
#include "console/window/x11_wait.h"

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
  // Before the video system starts, which keeps the handler it finds.
  if constexpr (x11_built) x11_ignore_refused_requests();
  Result<std::unique_ptr<WindowBackend>> opened = WindowBackend::open(with_bell);
  if (!opened.ok()) {
    dprintf(terminal, "kyxapp: cannot open a window (%s); --window needs a display\n",
            opened.why().c_str());
    dup2(terminal, STDERR_FILENO);
    close(terminal);
    throw refused(1);
  }
  std::unique_ptr<WindowBackend> window = std::move(opened).value();
  // An X server that goes away ends the run as a hang-up, as a terminal that goes away does.
  if constexpr (x11_built)
    x11_report_display_loss(window->sdl_window(), &WindowBackend::note_display_lost);
  console::attach(*window);
  return std::make_unique<WindowConsole>(std::move(window), terminal);
}
