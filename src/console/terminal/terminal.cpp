// The run's hold on the terminal: taken once at the start, given back at every end.
#include "console/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/terminal/terminal_backend.h"
#include "console/terminal/terminfo_caps.h"

namespace {

TerminalBackend* terminal = nullptr;
int saved_stderr = -1;
bool keep_stderr_closed = false;

void give_back_terminal() {
  if (terminal) terminal->restore(console::machine());
  if (saved_stderr >= 0 && !keep_stderr_closed) {
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
    saved_stderr = -1;
  }
}

// Every signal whose default action ends the process gives the terminal back first. One
// sent from outside ends the run at the next wait with 128 + its number, as Ctrl-C does,
// the last screen kept; a fault of the program's own cannot wait, and restores the mode
// on the spot before it ends the process.
constexpr int ending_signals[] = {
    SIGINT,    SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

void install_signal_handlers() {
  for (int sig : ending_signals) TerminalBackend::catch_signal(sig);
#ifdef SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) TerminalBackend::catch_signal(sig);
#endif
  for (int sig : fault_signals) TerminalBackend::catch_fault(sig);
  for (int sig : {SIGTSTP, SIGWINCH, SIGCONT}) TerminalBackend::catch_signal(sig);
  // A failed write reports itself instead: on the terminal as a hang-up, on the answer file
  // (a file size limit included) as a file that cannot be written.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // A read of the terminal at the moment the shell takes it (a parent such as make stops at
  // once on Ctrl-Z) fails instead of stopping the process, whose own stop is still to come.
  std::signal(SIGTTIN, SIG_IGN);
}

// Library messages (the sound system's among them) must never land on the screen.
void silence_stderr() {
  saved_stderr = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDERR_FILENO);
    close(null);
  }
}

// Makes `backend` the console: the way back in place before the first change, raw mode,
// library messages kept off the screen. `probe`: ask the terminal whether it decodes UTF-8.
void take_over(TerminalBackend& backend, bool probe) {
  terminal = &backend;
  // The way back is in place before the first change to the terminal.
  std::atexit(give_back_terminal);
  install_signal_handlers();
  if (!backend.enter_raw_mode()) {
    std::fprintf(stderr, "kyxapp: cannot set up the terminal: %s\n", std::strerror(errno));
    std::exit(1);
  }
  silence_stderr();
  console::attach(backend);
  if (probe) backend.probe_charset(console::machine());
}

Transport& door_transport(const DoorConnection& c) {
  if (!c.telnet && isatty(c.in_fd) && isatty(c.out_fd)) {
    static TtyTransport tty(c.in_fd, c.out_fd);
    return tty;
  }
  static ConnectionTransport connection(
      c.in_fd, c.out_fd, c.telnet ? Framing::telnet : Framing::plain, c.line_bytes_per_s);
  return connection;
}

}  // namespace

void open_terminal_console(const TerminalChoice& choice) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "kyxapp: standard input and output must be a terminal\n");
    std::exit(1);
  }
  const char* term = std::getenv("TERM");
  const TerminfoCaps caps = terminfo_caps(term);
  if (const std::string why = unusable_terminal_reason(term, caps); !why.empty()) {
    std::fprintf(stderr, "kyxapp: %s\n", why.c_str());
    std::exit(1);
  }
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = choice.utf8.value_or(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
  const ColourMode colours =
      choice.colours.value_or(colour_mode_from(std::getenv("COLORTERM"), term, caps.colours));
  static TtyTransport tty(STDIN_FILENO, STDOUT_FILENO);
  static TerminalBackend backend(tty, colours, utf8);
  // A charset chosen on the command line stands; the locale's choice is only a guess.
  take_over(backend, !choice.utf8);
  backend.choose_palette(console::machine(), choice.palette);
}

void open_door_console(const DoorConnection& connection, const TerminalChoice& choice) {
  static TerminalBackend backend(door_transport(connection),
                                 choice.colours.value_or(ColourMode::bbs16),
                                 choice.utf8.value_or(false));
  keep_stderr_closed = true;
  take_over(backend, false);
}

void limit_run(std::optional<std::int64_t> run_ms, std::optional<std::int64_t> idle_ms) {
  if (!terminal) return;
  const auto us = [](std::optional<std::int64_t> ms) {
    return ms ? std::optional<std::int64_t>(*ms * 1000) : std::nullopt;
  };
  terminal->set_limits(us(run_ms), us(idle_ms));
}

RunEnd run_end(int& signal) {
  return TerminalBackend::run_end(signal);
}
