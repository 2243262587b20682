// SPDX-License-Identifier: GPL-2.0-or-later
// The run's window: opened once at the start, for the rest of the run.
#include "console/window/window.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/window/window_backend.h"

namespace {

void install_signal_handlers() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction sa {};
    sa.sa_handler = &WindowBackend::on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked wait returns to look at the flag
    sigaction(sig, &sa, nullptr);
  }
  // A failed write reports itself instead: on the answer file (a file size limit included)
  // as a file that cannot be written.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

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

// The X server has gone away, as a terminal can: the run ends as after a hang-up. Nothing
// may talk to the server any more, so nothing closes the window on the way out.
int display_lost(Display*) {
  std::exit(128 + SIGHUP);
}

}  // namespace

void open_window_console(const WindowSettings& settings) {
  install_signal_handlers();
  const int terminal = silence_stderr();
  // A beep rings the bell of the terminal the window was started from, if there is one.
  WindowSettings with_bell = settings;
  if (terminal >= 0 && isatty(terminal)) with_bell.bell_fd = terminal;
  std::string why;
  // The window lives as long as the process; its end closes it.
  WindowBackend* window = WindowBackend::open(with_bell, why).release();
  if (!window) {
    dprintf(terminal, "kyxapp: cannot open a window (%s); --window needs a display\n", why.c_str());
    std::exit(1);
  }
  if (std::string(SDL_GetCurrentVideoDriver()) == "x11") XSetIOErrorHandler(display_lost);
  console::attach(*window);
}
