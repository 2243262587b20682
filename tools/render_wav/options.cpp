// SPDX-License-Identifier: GPL-2.0-or-later
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace render_wav {

namespace {

// The whole text must be one number: "2.5" gives 2.5, while "2.5s", "-1" and an empty text give
// nothing.
std::optional<double> seconds_from(const char* text) {
  char* end = nullptr;
  const double s = std::strtod(text, &end);
  if (end == text || *end != '\0' || s < 0) return std::nullopt;
  return s;
}

// Reads one option and its value at argv[i], moving i past the value; false when malformed.
bool read_option(int argc, char** argv, int& i, Options& options) {
  const std::string_view name = argv[i];
  if (i + 1 >= argc) return false;
  // This leaves i on the value; the loop in parse_options then steps to the next argument.
  const char* value = argv[++i];
  if (name == "--module") {
    options.module = value;
    return true;
  }
  if (name == "--chip-stream") {
    options.chip_stream = value;
    return true;
  }
  // The names left all take seconds, so the value is read first; an unknown name fails here or in
  // the last branch.
  const std::optional<double> s = seconds_from(value);
  if (!s) return false;
  if (name == "--fade-at") {
    options.fade_at_s = s;
  } else if (name == "--stop-at") {
    options.stop_at_s = s;
  } else if (name == "--told-ahead") {
    options.told_ahead_s = s;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// A repeated option keeps its last value.
std::optional<Options> parse_options(int argc, char** argv, const char* usage) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    // A leading dash makes an option, so "-5" is never positional; the comma expression turns the
    // append into true.
    const bool ok = argv[i][0] == '-' ? read_option(argc, argv, i, options)
                                      : (options.positional.emplace_back(argv[i]), true);
    if (!ok) {
      std::fprintf(stderr, "%s", usage);
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace render_wav
