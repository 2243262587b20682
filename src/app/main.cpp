// SPDX-License-Identifier: GPL-2.0-or-later
// kyxapp: the KyX Application Generator.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/components.h"
#include "app/options.h"
#include "app/run_log.h"
#include "app/serving.h"
#include "console/open_console.h"
#include "console/run_signals.h"
#include "console/standard_streams.h"
#include "console/terminal/terminal.h"
#include "console/window/window.h"
#include "door/door.h"
#include "hsc/audio_output.h"
#include "hsc/hsc.h"
#include "show/answer_directory.h"
#include "show/answer_file.h"
#include "show/driver.h"
#include "sysop/sysop_log.h"

namespace {

constexpr int usage_status = 2;
constexpr int write_failed_status = 1;
constexpr double ms_per_minute = 60'000;

int usage_error(const std::string& problem) {
  std::fprintf(stderr, "kyxapp: %s (see 'kyxapp --help')\n", problem.c_str());
  return usage_status;
}

// Help and version go to stdout; a failed write (a full disk, a closed pipe) is no success.
int print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("kyxapp: write error");
    return write_failed_status;
  }
  return 0;
}

// Enters the answers' directory; false, with the reason told, when it cannot be used.
bool enter_directory(const Settings& settings) {
  if (settings.directory.empty()) return true;
  const Result<void> entered = enter_answer_directory(settings.directory);
  if (entered.ok()) return true;
  usage_error("cannot use '" + settings.directory + "' for the answer file: " + entered.why());
  return false;
}

// Opens what the run shows itself on, from the command line: a web page's visitor (in the
// session process the server started for him), a door caller's connection, the window or
// the terminal. Refusals (a caller the door cannot serve, a directory that cannot be used,
// no terminal, no display) throw RunEnded; `caller` is filled in for a door. The window and
// the web page are called only in a kyxapp built with them; elsewhere the options refuse
// what would ask for them.
std::unique_ptr<OpenConsole> open_run(const Settings& settings, std::optional<DropFile>& caller,
                                      const WebVisit* visit) {
  if constexpr (built_components.web) {
    if (visit) {
      // The server has entered the directory already. The tune plays unheard: the server's
      // machine has no listener. Visitors answer into one directory, so no file is replaced.
      hsc::mute_audio_output();
      set_answer_naming(AnswerNaming::first_free);
      set_answer_file_mode(0600);
      std::unique_ptr<OpenConsole> console = open_visit_console(*visit);
      const double idle_minutes = settings.idle_minutes.value_or(serve_idle_minutes);
      std::optional<std::int64_t> idle_ms;
      if (idle_minutes > 0) idle_ms = static_cast<std::int64_t>(idle_minutes * ms_per_minute);
      console->limit(std::nullopt, idle_ms);
      return console;
    }
  }
  // The drop file is read where the board wrote it, before the answers' directory is
  // entered, and a caller the door cannot serve is refused before anything is shown.
  if (!settings.door.empty()) caller = read_drop_file_or_refuse(settings.door.c_str());
  if (!enter_directory(settings)) throw refused(usage_status);
  if (const Result<void> log = check_log_file(settings.log); !log.ok())
    throw refused(usage_error("cannot use '" + settings.log + "' for the log: " + log.why()));
  // A door has no sound of its own to give the caller.
  if (settings.mute || caller) hsc::mute_audio_output();
  std::optional<std::int64_t> run_ms;
  double idle_minutes = settings.idle_minutes.value_or(0);
  std::unique_ptr<OpenConsole> console;
  if (caller) {
    // Callers on other nodes answer into the same directory: no file is ever replaced.
    set_answer_naming(AnswerNaming::first_free);
    set_answer_file_mode(0600);
    // A board may call a terminal ASCII that answers as an ANSI one: it is asked.
    console = open_door_console(connection_of(*caller), settings.terminal,
                                caller->emulation == Emulation::ascii);
    if (!console) refuse_ascii_caller(settings.door.c_str(), *caller);
    run_ms = static_cast<std::int64_t>(caller->minutes_left * ms_per_minute);
    idle_minutes = settings.idle_minutes.value_or(door_idle_minutes);
  } else if (settings.window) {
    if constexpr (built_components.window) console = open_window_console(settings.window_settings);
  } else {
    console = open_terminal_console(settings.terminal);
  }
  std::optional<std::int64_t> idle_ms;
  if (idle_minutes > 0) idle_ms = static_cast<std::int64_t>(idle_minutes * ms_per_minute);
  console->limit(run_ms, idle_ms);
  return console;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists, so that every thread the program or a library starts inherits
  // the mask: the asynchronous signals reach the run through its one receiver.
  run_signals::block();
  open_standard_streams();
  const Result<Settings> parsed = parse_options({argv, argv + argc}, built_components);
  if (!parsed.ok()) return usage_error(parsed.why());
  const Settings& settings = parsed.value();
  switch (settings.action) {
    case Action::help:
      return print(usage_text(built_components));
    case Action::version:
      return print(version_text());
    case Action::run:
      break;
  }
  if (!settings.door.empty() && settings.window)
    return usage_error("a door's caller cannot be shown in a window");
  // A failed write reports itself instead: on the terminal as a hang-up, on the answer file
  // (a file size limit included) as a file that cannot be written.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // The web server only accepts and starts sessions; each session process comes back here
  // with its visitor and runs the show as every run does.
  Serving served;
  if (settings.serving()) {
    if (!enter_directory(settings)) return usage_status;
    if (const Result<void> log = check_log_file(settings.log); !log.ok())
      return usage_error("cannot use '" + settings.log + "' for the log: " + log.why());
    if constexpr (built_components.web) {
      served = serve_visits(settings.serve);
      if (!served.visit) return served.status;
    }
  }
  run_signals::start_receiver();

  std::optional<DropFile> caller;
  std::unique_ptr<OpenConsole> console;
  RunEnded end;
  try {
    console = open_run(settings, caller, served.visit.get());
    runapplication();
  } catch (const RunEnded& e) {
    end = e;
  }

  // The one way out, in this order, however the run ended.
  enddatunes();  // the tune stops
  // A window keeps the farewell's last screen until a key or a close.
  if (console && end.last_screen) {
    try {
      console->hold_last_screen();
    } catch (const RunEnded& e) {
      end = e;
    }
  }
  if (console) console->give_back(end);  // the terminal, connection or window
  close_run_answer_file();               // every line entered so far is in it
  if (console && !settings.log.empty()) log_run(settings.log, caller, end, served.address);
  console.reset();
  run_signals::stop_receiver();
  // Where a signal ended the run, the process ends by it, so that a shell or make sees the
  // interrupt; the status stays 128 + its number.
  if (end.signal) run_signals::end_process_by(end.signal);
  return end.status;
}
