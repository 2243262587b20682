// SPDX-License-Identifier: GPL-2.0-or-later
// The command line: what the options ask for, read from argv without touching anything else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/components.h"
#include "console/terminal/terminal.h"
#include "console/window/window.h"
#include "result/result.h"
#include "serve/serve_settings.h"

// What a run does besides the show itself.
enum class Action { run, help, version };

struct Settings {
  Action action{Action::run};
  std::string directory{};  // where the answer file goes; empty: the current directory
  bool mute{false};         // open no audio device
  TerminalChoice terminal{};
  std::string door{};  // the board's drop file; empty: a local run
  // No key for this long ends the run; 0: never. Unset: 10 in a door, never locally.
  std::optional<double> idle_minutes{};
  std::string log{};   // the sysop's log, appended to at the end of the run
  bool window{false};  // show the screen in a window instead of the terminal
  WindowSettings window_settings{};
  ServeSettings serve{};  // serve.port 0: no web server
  bool serving() const { return serve.port != 0; }
};

// Reads the options of `args` (args[0] is the program's name) for a kyxapp built with
// `built`: the settings, or the one line that says what is wrong; an option of a component
// it was built without is refused. A pure function: it prints nothing and leaves `args` as
// it was.
Result<Settings> parse_options(const std::vector<std::string>& args,
                               const Components& built = every_component);

// What --help and --version print; the help lists the options of `built` alone.
std::string usage_text(const Components& built = every_component);
std::string version_text();
