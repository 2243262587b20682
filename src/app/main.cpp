// kyxapp: the KyX Application Generator.
#include <cstdio>

#include "app/answer_directory.h"
#include "app/driver.h"
#include "app/options.h"
#include "console/standard_streams.h"
#include "console/terminal.h"
#include "console/window.h"
#include "hsc/audio_output.h"

namespace {

constexpr int usage_status = 2;
constexpr int write_failed_status = 1;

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
  if (!settings.directory.empty()) {
    const std::string why = enter_answer_directory(settings.directory);
    if (!why.empty())
      return usage_error("cannot use '" + settings.directory + "' for the answer file: " + why);
  }
  if (settings.mute) hsc::mute_audio_output();
  if (settings.window)
    open_window_console(settings.window_settings);
  else
    open_terminal_console(settings.terminal);
  runapplication();
}
