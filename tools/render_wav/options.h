// SPDX-License-Identifier: GPL-2.0-or-later
// Command-line options shared by render_wav and live_play.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace render_wav {

struct Options {
  std::vector<std::string> positional;     // in order
  std::optional<double> fade_at_s;         // --fade-at S: start the fade S seconds in
  std::optional<double> stop_at_s;         // --stop-at S: stop the tune S seconds in
  std::optional<std::string> module;       // --module FILE: another HSC module instead
  std::optional<std::string> chip_stream;  // --chip-stream FILE: the card's events, encoded
  std::optional<double> told_ahead_s;      // --told-ahead S: that stream told S seconds ahead
};

// Parses argv; answers nothing and explains on stderr when an option is malformed.
std::optional<Options> parse_options(int argc, char** argv, const char* usage);

}  // namespace render_wav
