// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// Records an option's value in the settings; answers what the option takes when `value`
// is not one of them, or nullptr.
using Apply = const char* (*)(Settings& s, const char* value);

// The component an option or a line of the help needs: none (the terminal, the door and the
// command itself have them all), the window or the web page.
enum class Needs { nothing, window, web };

struct OptionEntry {
  const char* name;   // the long name, after "--"
  char short_name;    // the one-letter name after "-", or 0
  const char* value;  // the value's name in the help; nullptr: the option takes none
  const char* help;   // nullptr: another spelling of the entry above, left out of the help
  Apply apply;
  Needs needs{Needs::nothing};
};

bool has(const Components& built, Needs needs) {
  switch (needs) {
    case Needs::window:
      return built.window;
    case Needs::web:
      return built.web;
    case Needs::nothing:
      break;
  }
  return true;
}

// The components as the help and the refusals name them.
constexpr std::pair<Needs, const char*> component_names[] = {{Needs::window, "the window"},
                                                             {Needs::web, "the web page"}};

std::string built_without(Needs needs) {
  for (const auto& [component, name] : component_names)
    if (component == needs) return std::string("this kyxapp was built without ") + name;
  return {};
}

// An empty value is refused because an empty directory in the settings already means the current
// one.
const char* set_directory(Settings& s, const char* value) {
  if (!*value) return "a directory";
  s.directory = value;
  return nullptr;
}

// An option without a value still gets the common signature, so that the table can hold it; the
// argument is ignored.
const char* set_mute(Settings& s, const char*) {
  s.mute = true;
  return nullptr;
}

// "auto" stores an empty optional, so it also undoes an earlier --charset on the same command
// line. Names must match whole and in lower case.
const char* set_charset(Settings& s, const char* value) {
  constexpr std::array<std::pair<std::string_view, std::optional<bool>>, 3> names{
      {{"auto", std::nullopt}, {"utf8", true}, {"cp437", false}}};
  for (const auto& [name, utf8] : names)
    if (name == value) {
      s.terminal.utf8 = utf8;
      return nullptr;
    }
  return "auto, utf8 or cp437";
}

const char* set_colours(Settings& s, const char* value) {
  constexpr std::array<std::pair<std::string_view, std::optional<ColourMode>>, 4> names{
      {{"auto", std::nullopt},
       {"16", ColourMode::ansi16},
       {"256", ColourMode::palette256},
       {"24bit", ColourMode::truecolor}}};
  for (const auto& [name, mode] : names)
    if (name == value) {
      s.terminal.colours = mode;
      return nullptr;
    }
  return "auto, 16, 256 or 24bit";
}

// An empty name is refused, since an empty door in the settings means a local run.
const char* set_door(Settings& s, const char* value) {
  if (!*value) return "a drop file";
  s.door = value;
  return nullptr;
}

const char* set_idle(Settings& s, const char* value) {
  // From three seconds to a day; beyond it a limit means nothing a board could want, and
  // its microseconds would not stay exact.
  constexpr double least = 0.05, most = 1440;
  constexpr const char* takes = "0 or a number of minutes from 0.05 to 1440";
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
  // refuse a good number.
  errno = 0;
  const double minutes = std::strtod(value, &end);
  // A nonzero *end means text was left over, as in "10m"; the finite test is needed because strtod
  // also reads "inf" and "nan".
  if (!*value || *end || errno == ERANGE || !std::isfinite(minutes)) return takes;
  // Zero skips the range test, as it stands for no limit: "0" and "0.05" pass, "0.01" and "1441"
  // do not.
  if (minutes != 0 && !(minutes >= least && minutes <= most)) return takes;
  s.idle_minutes = minutes;
  return nullptr;
}

const char* set_log(Settings& s, const char* value) {
  if (!*value) return "a file";
  s.log = value;
  return nullptr;
}

const char* set_window(Settings& s, const char*) {
  s.window = true;
  return nullptr;
}

const char* set_scale(Settings& s, const char* value) {
  constexpr const char* takes = "a whole number from 1 to 16";
  // Ties the 16 written in the message to the real limit: changing one without the other stops the
  // build.
  static_assert(max_window_scale == 16);
  const std::string_view v(value);
  // At most two characters, digits only, so atoi meets no sign, space or overflow. "+4" stops
  // here; "17" gets through and fails the range test below. Refusing 0 leaves it free to mean that
  // no scale was given, which parse_options relies on.
  if (v.empty() || v.size() > 2 ||
      !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return takes;
  const int n = std::atoi(value);
  if (n < 1 || n > max_window_scale) return takes;
  s.window_settings.scale = n;
  return nullptr;
}

const char* set_aspect(Settings& s, const char*) {
  s.window_settings.aspect = true;
  return nullptr;
}

// "terminal" and "cells" set the optional to true and false; "auto" empties it again.
const char* set_palette(Settings& s, const char* value) {
  constexpr std::array<std::pair<std::string_view, std::optional<bool>>, 3> names{
      {{"auto", std::nullopt}, {"terminal", true}, {"cells", false}}};
  for (const auto& [name, palette] : names)
    if (name == value) {
      s.terminal.palette = palette;
      return nullptr;
    }
  return "auto, terminal or cells";
}

// [ADDR:]PORT, an IPv6 address in brackets: [::1]:8080. The address itself is checked
// when the server binds it.
const char* set_serve(Settings& s, const char* value) {
  constexpr const char* takes = "[ADDR:]PORT, PORT from 1 to 65535";
  std::string_view v(value);
  // The last colon splits the value, so the colons inside an IPv6 address stay with the address:
  // "[::1]:8080" gives "[::1]" and "8080", and the brackets are then stripped to leave "::1".
  // Without a colon the whole value is the port.
  const std::size_t colon = v.rfind(':');
  std::string_view address, port = v;
  if (colon != std::string_view::npos) {
    address = v.substr(0, colon);
    port = v.substr(colon + 1);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
      address = address.substr(1, address.size() - 2);
    // A colon promises an address, so ":8080" and "[]:8080" are refused instead of falling back to
    // the default address.
    if (address.empty()) return takes;
  }
  // Five digits at most keep atoi within int; "70000" passes here and fails the range test.
  if (port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return takes;
  const int n = std::atoi(std::string(port).c_str());
  if (n < 1 || n > 65535) return takes;
  // A bare port leaves the address in the settings as it was. The port, never 0 here, is what
  // makes serving() true.
  if (!address.empty()) s.serve.address = address;
  s.serve.port = static_cast<unsigned>(n);
  return nullptr;
}

const char* set_max_sessions(Settings& s, const char* value) {
  constexpr const char* takes = "a whole number from 1 to 10000";
  const std::string_view v(value);
  // The same digits-only test as for the scale, with room for the five digits of 10000.
  if (v.empty() || v.size() > 5 ||
      !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return takes;
  const int n = std::atoi(value);
  if (n < 1 || n > 10000) return takes;
  s.serve.max_sessions = n;
  return nullptr;
}

// An origin as a browser sends it: scheme://host[:port], nothing after.
const char* add_allowed_origin(Settings& s, const char* value) {
  constexpr const char* takes = "an origin such as https://example.org";
  const std::string_view v(value);
  const std::size_t sep = v.find("://");
  if (sep == std::string_view::npos || sep == 0 || sep + 3 == v.size() ||
      v.find('/', sep + 3) != std::string_view::npos)
    return takes;
  // Each use adds to the list, where the other options overwrite their earlier value.
  s.serve.allowed_origins.emplace_back(v);
  return nullptr;
}

const char* set_trust_proxy(Settings& s, const char*) {
  s.serve.trust_proxy = true;
  return nullptr;
}

// Changing the action is also what makes parse_options stop reading, so later arguments are not
// checked.
const char* ask_help(Settings& s, const char*) {
  s.action = Action::help;
  return nullptr;
}

const char* ask_version(Settings& s, const char*) {
  s.action = Action::version;
  return nullptr;
}

// Every option, in the order --help lists them. A help text's second line starts after
// "\n".
constexpr OptionEntry options[] = {
    {"directory", 'C', "DIR", "write the answer file in DIR instead", set_directory},
    {"mute", 'q', nullptr, "open no sound device: the tune plays unheard", set_mute},
    {"charset", 0, "SET",
     "utf8 (Unicode glyphs) or cp437 (raw bytes);\ndefault: auto, from the locale or else the "
     "terminal",
     set_charset},
    {"colours", 0, "MODE",
     "16, 256 or 24bit (also spelled --colors);\ndefault: auto, from COLORTERM and TERM's terminfo",
     set_colours},
    {"colors", 0, "MODE", nullptr, set_colours},
    {"palette", 0, "WAY",
     "terminal (fade the terminal's own palette) or cells;\ndefault: auto, ask the terminal",
     set_palette},
    {"door", 0, "DROPFILE",
     "run as a bulletin board's door for the caller its\nDOOR32.SYS, DOOR.SYS or DORINFOn.DEF "
     "names",
     set_door},
    {"idle", 0, "MINUTES",
     "end the run after MINUTES waiting for a key\n(0: never, else 0.05 to 1440);\ndefault: 10 in "
     "a door, never locally",
     set_idle},
    {"log", 0, "FILE", "append a line on how the run went to FILE", set_log},
    {"window", 'w', nullptr, "show the screen in a window, as the VGA showed it", set_window,
     Needs::window},
    {"scale", 0, "N",
     "the window: N times 720 x 400 pixels (1 to 16);\ndefault: the largest that fits the display",
     set_scale, Needs::window},
    {"aspect", 0, nullptr, "the window: stretched to 4:3, the shape a CRT gave it", set_aspect,
     Needs::window},
    {"serve", 0, "[ADDR:]PORT",
     "serve the show as a web page on PORT;\nADDR defaults to 127.0.0.1 (this machine only)",
     set_serve, Needs::web},
    {"max-sessions", 0, "N", "the web page: at most N visitors at once;\ndefault: 64",
     set_max_sessions, Needs::web},
    {"allow-origin", 0, "ORIGIN",
     "the web page: pages from ORIGIN may start sessions\ntoo (may be given more than once)",
     add_allowed_origin, Needs::web},
    {"trust-proxy", 0, nullptr,
     "the web page: take the visitor's address from the\nproxy's X-Forwarded-For", set_trust_proxy,
     Needs::web},
    {"help", 'h', nullptr, "print this help and exit", ask_help},
    {"version", 0, nullptr, "print the version and exit", ask_version},
};
constexpr int option_count = sizeof options / sizeof options[0];

// getopt_long's code for a long option: past every character, and shared by the spellings
// of one option so that an abbreviation of both is not ambiguous.
constexpr int long_code(int index) {
  while (!options[index].help) --index;
  // Starting at 256 keeps these codes clear of the one-letter names. "colors" in row 4 steps back
  // to "colours" in row 3, so both yield 259. Row 0 must have a help text, or the loop would run
  // off the front of the table.
  return 256 + index;
}

// Undoes long_code and also looks up one-letter names: 259 gives row 3, 'q' gives row 1, an
// unknown letter gives -1. Code 0 must not be passed, as it would match the first row that has no
// short name; parse_options tests for it beforehand.
int entry_of(int code) {
  if (code >= 256) return code - 256;
  for (int i = 0; i < option_count; ++i)
    if (options[i].short_name == code) return i;
  return -1;
}

// The option in error as the command line wrote it: "-c" for a one-letter option, else the
// last argument read, "--name" without any "=value".
std::string written_name(const char* last_read, int code) {
  // A letter is named by itself because it may sit in a cluster such as "-qx", where the whole
  // argument would not show which one failed.
  if (code > 0 && code < 256) return std::string("-") + static_cast<char>(code);
  const std::string_view w(last_read);
  return std::string(w.substr(0, w.find('=')));
}

// An unknown long option is either no option's prefix or the prefix of several.
std::string unknown_long(const std::string& name) {
  // Drops the leading "--", so the name must be at least two characters long.
  const std::string_view prefix = std::string_view(name).substr(2);
  int matches = 0;
  // Counts only rows with a help text, so two spellings of one option are one match. "--m" fits
  // mute and max-sessions and is ambiguous; "--zoom" fits none and is unknown.
  for (int i = 0; i < option_count; ++i)
    if (options[i].help && std::string_view(options[i].name).starts_with(prefix)) ++matches;
  return (matches > 1 ? "ambiguous option '" : "unknown option '") + name + "'";
}

constexpr char usage_head[] =
    "Usage: kyxapp [OPTION]...\n"
    "The KyX Application Generator: fill in the membership application of the\n"
    "computer-art group KyX, staged as a text-mode show with an FM tune. The answers\n"
    "go to ansi.app, vga.app, coder.app or music.app in the current directory.\n"
    "\n"
    "Options:\n";

// After the options, each piece where what it needs is built.
constexpr std::pair<Needs, const char*> usage_tail[] = {
    {Needs::nothing,
     "\n"
     "Keys: Up, Down and Enter on the menu; type each answer, then Enter (Backspace\n"
     "erases); any key leaves the closing instructions; Ctrl-C ends the run at once.\n"},
    {Needs::window,
     "In the window, F11 toggles full screen, and closing the window ends the run.\n"},
    {Needs::web,
     "With --serve, each visitor's page runs the show in a process of its own; the\n"
     "server runs until SIGINT or SIGTERM, which hang up on every visitor.\n"},
    {Needs::nothing,
     "\n"
     "Exit status: 0 when done, 1 when the answers could not be saved or there is no\n"
     "terminal or display that can show the screen, 2 for bad usage, 128 + N on\n"
     "signal N (129 when the window is closed before the farewell's last screen).\n"
     "\n"
     "Environment:\n"
     "  LANG, LC_ALL, LC_CTYPE  a UTF-8 locale gets Unicode glyphs; in any other, so\n"
     "                          does a terminal that decodes UTF-8; others get cp437\n"
     "  TERM                    the terminal type, looked up in the terminfo database\n"
     "  COLORTERM               truecolor or 24bit: 24-bit colour, whatever TERM says\n"
     "  SDL_AUDIODRIVER, AUDIODEV  SDL's audio variables: the sound output, its device\n"},
    {Needs::window,
     "  DISPLAY, WAYLAND_DISPLAY   the display the window opens on (X11, Wayland)\n"},
};

// One line on what this kyxapp was built with: "This kyxapp was built with the window,
// without the web page."
std::string built_line(const Components& built) {
  std::string with, without;
  for (const auto& [component, name] : component_names) {
    std::string& list = has(built, component) ? with : without;
    list += std::string(list.empty() ? "" : has(built, component) ? " and " : " or ") + name;
  }
  std::string line = "This kyxapp was built";
  if (!with.empty()) line += " with " + with;
  if (!without.empty()) line += (with.empty() ? " without " : ", without ") + without;
  return line + ".\n";
}

// Width the names are padded to in usage_text; help texts start here unless a name is too long.
constexpr std::size_t help_column = 23;

}  // namespace

Result<Settings> parse_options(const std::vector<std::string>& args, const Components& built) {
  // getopt_long reorders what it is given: it works on a copy.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copy.size());

  std::string short_names = ":";  // ':' first: a missing value is told from an unknown option
  std::array<option, option_count + 1> longs{};
  for (int i = 0; i < option_count; ++i) {
    const OptionEntry& e = options[i];
    longs[i] = {e.name, e.value ? required_argument : no_argument, nullptr, long_code(i)};
    if (e.short_name) {
      short_names += e.short_name;
      if (e.value) short_names += ':';
    }
  }

  Settings settings;
  opterr = 0;
  optind = 0;  // a fresh scan, whatever an earlier call left behind
  for (;;) {
    int long_index = -1;
    const int code = getopt_long(argc, argv.data(), short_names.c_str(), longs.data(), &long_index);
    if (code == -1) break;
    if (code == '?' || code == ':') {
      const std::string name = written_name(argv[optind - 1], optopt);
      if (optopt == 0) return failure(unknown_long(name));
      if (entry_of(optopt) < 0) return failure("unknown option '" + name + "'");
      if (!has(built, options[entry_of(optopt)].needs))
        return failure(built_without(options[entry_of(optopt)].needs));
      if (code == ':') return failure("option '" + name + "' needs a value");
      return failure("option '" + name + "' takes no value");
    }
    const OptionEntry& entry = options[entry_of(code)];
    if (!has(built, entry.needs)) return failure(built_without(entry.needs));
    if (const char* takes = entry.apply(settings, optarg ? optarg : "")) {
      const std::string name = long_index >= 0 ? std::string("--") + options[long_index].name
                                               : std::string("-") + entry.short_name;
      return failure("option '" + name + "' takes " + takes + ", not '" + optarg + "'");
    }
    // Help and version end the reading, as they end the program.
    if (settings.action != Action::run) return settings;
  }
  if (optind < argc) return failure(std::string("unexpected argument '") + argv[optind] + "'");
  const WindowSettings& w = settings.window_settings;
  if (!settings.window && (w.scale != 0 || w.aspect))
    return failure(std::string("option '--") + (w.scale != 0 ? "scale" : "aspect") +
                   "' is for the window: add --window");
  const ServeSettings& web = settings.serve;
  const bool web_only =
      web.max_sessions != default_max_sessions || web.trust_proxy || !web.allowed_origins.empty();
  if (!settings.serving() && web_only)
    return failure(
        "options '--max-sessions', '--allow-origin' and '--trust-proxy' are for the "
        "web page: add --serve");
  if (settings.serving() && !settings.door.empty()) return failure("a web server cannot be a door");
  if (settings.serving() && settings.window)
    return failure("a web server shows its screens on the page, not in a window");
  return settings;
}

std::string usage_text(const Components& built) {
  std::string text = usage_head;
  for (const OptionEntry& e : options) {
    if (!e.help || !has(built, e.needs)) continue;
    std::string names = e.short_name ? std::string("  -") + e.short_name + ", " : "      ";
    names += std::string("--") + e.name;
    if (e.value) names += std::string("=") + e.value;
    names.resize(std::max(help_column, names.size() + 2), ' ');
    text += names;
    for (const char* c = e.help; *c; ++c) {
      text += *c;
      if (*c == '\n') text += std::string(help_column + 2, ' ');
    }
    text += '\n';
  }
  text += "\n" + built_line(built);
  for (const auto& [needs, lines] : usage_tail)
    if (has(built, needs)) text += lines;
  return text;
}

// The GNU form: a first line whose last word is the version, for scripts to read, then who
// holds the copyright, the licence and the absence of warranty.
std::string version_text() {
  // The version macro must expand to a string literal, as the compiler joins it with its
  // neighbours.
  return "kyxapp " KYXAPP_VERSION
         "\n"
         "Copyright (C) 2026 KyX Application Generator team\n"
         "License GPL-2.0-or-later: GNU GPL version 2 or later\n"
         "<https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}
