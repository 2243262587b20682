// SPDX-License-Identifier: GPL-2.0-or-later
// The run's hold on the terminal: taken once at the start, given back at the end.
#include "console/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/terminal/terminal_backend.h"
#include "console/terminal/terminfo_caps.h"

namespace {

// A fault of the program's own cannot wait for the teardown: its handler restores the
// terminal's mode on the spot before it ends the process.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

class TerminalConsole final : public OpenConsole {
 public:
  TerminalConsole(std::unique_ptr<Transport> transport, ColourMode colours, bool utf8,
                  bool keep_stderr_closed)
      : transport_(std::move(transport)),
        backend_(*transport_, colours, utf8),
        keep_stderr_closed_(keep_stderr_closed) {}
  ~TerminalConsole() override { give_back_stderr(); }

  // Makes the backend the console: the way back in place before the first change, raw mode,
  // library messages kept off the screen. `probe`: ask the terminal whether it decodes UTF-8.
  void take_over(bool probe) {
    for (int sig : fault_signals) TerminalBackend::catch_fault(sig);
    // A read of the terminal at the moment the shell takes it (a parent such as make stops
    // at once on Ctrl-Z) fails instead of stopping the process, whose own stop is to come.
    std::signal(SIGTTIN, SIG_IGN);
    if (!backend_.enter_raw_mode()) {
      std::fprintf(stderr, "kyxapp: cannot set up the terminal: %s\n", std::strerror(errno));
      throw refused(1);
    }
    silence_stderr();
    console::attach(backend_);
    if (probe) backend_.probe_charset(console::machine());
  }

  TerminalBackend& backend() { return backend_; }

  // Whether the terminal answers a cursor position request, as only an ANSI one does. When
  // it does not, the connection is given back untouched and standard error goes back to the
  // board, unless it is the caller's connection (`out_fd`).
  bool answers_as_ansi(int out_fd) {
    // Long enough for a reply across a slow link; only callers whose board says ASCII wait.
    constexpr int answer_timeout_ms = 1000;
    if (backend_.answers_cursor_query(console::machine(), answer_timeout_ms)) return true;
    backend_.release();
    console::detach();
    struct stat err {
    }, caller{};
    keep_stderr_closed_ =
        saved_stderr_ < 0 || fstat(saved_stderr_, &err) != 0 ||
        (fstat(out_fd, &caller) == 0 && err.st_dev == caller.st_dev && err.st_ino == caller.st_ino);
    give_back_stderr();
    return false;
  }

  void limit(std::optional<std::int64_t> run_ms, std::optional<std::int64_t> idle_ms) override {
    const auto us = [](std::optional<std::int64_t> ms) {
      return ms ? std::optional<std::int64_t>(*ms * 1000) : std::nullopt;
    };
    backend_.set_limits(us(run_ms), us(idle_ms));
  }

  void give_back(const RunEnded&) override {
    backend_.restore(console::machine());
    console::detach();
    give_back_stderr();
  }

 private:
  // Library messages (the sound system's among them) must never land on the screen.
  void silence_stderr() {
    saved_stderr_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }

  void give_back_stderr() {
    if (saved_stderr_ < 0) return;
    if (!keep_stderr_closed_) dup2(saved_stderr_, STDERR_FILENO);
    close(saved_stderr_);
    saved_stderr_ = -1;
  }

  std::unique_ptr<Transport> transport_;
  TerminalBackend backend_;
  bool keep_stderr_closed_;
  int saved_stderr_{-1};
};

std::unique_ptr<Transport> door_transport(const DoorConnection& c) {
  if (!c.telnet && isatty(c.in_fd) && isatty(c.out_fd))
    return std::make_unique<TtyTransport>(c.in_fd, c.out_fd);
  return std::make_unique<ConnectionTransport>(
      c.in_fd, c.out_fd, c.telnet ? Framing::telnet : Framing::plain, c.line_bytes_per_s);
}

}  // namespace

std::unique_ptr<OpenConsole> open_terminal_console(const TerminalChoice& choice) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "kyxapp: standard input and output must be a terminal\n");
    throw refused(1);
  }
  const char* term = std::getenv("TERM");
  const TerminfoCaps caps = terminfo_caps(term);
  if (const Result<void> usable = check_terminal_type(term, caps); !usable.ok()) {
    std::fprintf(stderr, "kyxapp: %s\n", usable.why().c_str());
    throw refused(1);
  }
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = choice.utf8.value_or(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
  const ColourMode colours =
      choice.colours.value_or(colour_mode_from(std::getenv("COLORTERM"), term, caps.colours));
  auto console = std::make_unique<TerminalConsole>(
      std::make_unique<TtyTransport>(STDIN_FILENO, STDOUT_FILENO), colours, utf8, false);
  // A charset chosen on the command line stands; the locale's choice is only a guess.
  console->take_over(!choice.utf8);
  console->backend().choose_palette(console::machine(), choice.palette);
  return console;
}

std::unique_ptr<OpenConsole> open_door_console(const DoorConnection& connection,
                                               const TerminalChoice& choice, bool ask_ansi) {
  auto console = std::make_unique<TerminalConsole>(door_transport(connection),
                                                   choice.colours.value_or(ColourMode::bbs16),
                                                   choice.utf8.value_or(false), true);
  console->backend().set_board_terminal();
  console->take_over(false);
  if (ask_ansi && !console->answers_as_ansi(connection.out_fd)) return nullptr;
  return console;
}
