// kyxapp: the KyX Application Generator.
#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/answer_directory.h"
#include "app/answer_file.h"
#include "app/door.h"
#include "app/driver.h"
#include "app/options.h"
#include "app/serve.h"
#include "console/standard_streams.h"
#include "console/terminal/terminal.h"
#include "console/window/window.h"
#include "hsc/audio_output.h"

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

}  // namespace

int main(int argc, char** argv) {
  open_standard_streams();
  const ParsedOptions parsed = parse_options({argv, argv + argc});
  if (!parsed.error.empty()) return usage_error(parsed.error);
  const Settings& settings = parsed.settings;
  switch (settings.action) {
    case Action::help:
      return print(usage_text());
    case Action::version:
      return print(version_text());
    case Action::run:
      break;
  }
  if (!settings.door.empty() && settings.window)
    return usage_error("a door's caller cannot be shown in a window");
  // The drop file is read where the board wrote it, before the answers' directory is
  // entered, and a caller the door cannot serve is refused before anything is shown.
  std::optional<DropFile> caller;
  if (!settings.door.empty()) caller = read_drop_file_or_refuse(settings.door.c_str());
  if (!settings.directory.empty()) {
    const std::string why = enter_answer_directory(settings.directory);
    if (!why.empty())
      return usage_error("cannot use '" + settings.directory + "' for the answer file: " + why);
  }
  if (settings.serving())
    return serve(settings.serve,
                 {settings.idle_minutes.value_or(serve_idle_minutes), settings.log});
  // A door has no sound of its own to give the caller.
  if (settings.mute || caller) hsc::mute_audio_output();
  std::optional<std::int64_t> run_ms;
  double idle_minutes = settings.idle_minutes.value_or(0);
  if (caller) {
    // Callers on other nodes answer into the same directory: no file is ever replaced.
    set_answer_naming(AnswerNaming::first_free);
    open_door_console(connection_of(*caller), settings.terminal);
    run_ms = static_cast<std::int64_t>(caller->minutes_left * ms_per_minute);
    idle_minutes = settings.idle_minutes.value_or(door_idle_minutes);
  } else if (settings.window) {
    open_window_console(settings.window_settings);
  } else {
    open_terminal_console(settings.terminal);
  }
  std::optional<std::int64_t> idle_ms;
  if (idle_minutes > 0) idle_ms = static_cast<std::int64_t>(idle_minutes * ms_per_minute);
  limit_run(run_ms, idle_ms);
  if (!settings.log.empty()) log_run_at_exit(settings.log, caller);
  runapplication();
}
