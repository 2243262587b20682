// The run's window: opened once at the start, closed at every end.
#include "console/window.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "console/console.h"

namespace {

std::unique_ptr<WindowBackend> shown;

void close_window() {
  console::detach();
  shown.reset();
}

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

// Library messages (the sound system's among them) stay off the terminal the window was
// started from.
void silence_stderr() {
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDERR_FILENO);
    close(null);
  }
}

}  // namespace

void open_window_console(const WindowSettings& settings) {
  install_signal_handlers();
  // A beep rings the bell of the terminal the window was started from, if there is one.
  WindowSettings with_bell = settings;
  if (isatty(STDERR_FILENO)) with_bell.bell_fd = dup(STDERR_FILENO);
  std::string why;
  shown = WindowBackend::open(with_bell, why);
  if (!shown) {
    std::fprintf(stderr, "kyxapp: cannot open a window (%s); --window needs a display\n",
                 why.c_str());
    std::exit(1);
  }
  std::atexit(close_window);
  silence_stderr();
  console::attach(*shown);
}
