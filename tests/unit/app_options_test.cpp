// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

// What a command line asks for, in short: the action, the directory, mute, the charset
// ("-" for auto, else utf8 or cp437) and the colours ("-" for auto, else 16, 256 or 24bit);
// with the window, its scale (0: the largest that fits) and whether it is stretched to 4:3.
std::string summary(const Settings& s) {
  // Whatever is neither help nor version prints as "run".
  const char* action = s.action == Action::help      ? "help"
                       : s.action == Action::version ? "version"
                                                     : "run";
  // The first test asks whether a charset was chosen at all, the second which one. A chosen false
  // is therefore "cp437", not "-", and the value is read only when there is one.
  const char* charset = !s.terminal.utf8 ? "-" : *s.terminal.utf8 ? "utf8" : "cp437";
  // The same order holds here: unset first, then the value. The last arm takes every mode but the
  // two named before it.
  const char* colours = !s.terminal.colours                             ? "-"
                        : *s.terminal.colours == ColourMode::ansi16     ? "16"
                        : *s.terminal.colours == ColourMode::palette256 ? "256"
                                                                        : "24bit";
  std::string text = std::string(action) + " dir=" + s.directory + " mute=" + (s.mute ? "1" : "0") +
                     " charset=" + charset + " colours=" + colours;
  // Scale and aspect are printed only together with the window, so a run in the terminal keeps the
  // short form whatever they hold.
  if (s.window)
    text += " window scale=" + std::to_string(s.window_settings.scale) +
            (s.window_settings.aspect ? " 4:3" : "");
  return text;
}

TEST(Options, EachOptionChangesItsSetting) {
  struct Case {
    std::vector<std::string> args;
    const char* settings;
  };
  // A repeated option takes its last value, and "auto" puts a setting back to unset, so
  // "--charset=cp437 --charset=auto" ends as "-". In "-qC out" the last letter of the group takes
  // the next argument as its value. "--scale 16 -w" shows that the need for a window can be judged
  // only once the whole line is read, since the window may come after its scale.
  const Case cases[] = {
      {{}, "run dir= mute=0 charset=- colours=-"},
      {{"-h"}, "help dir= mute=0 charset=- colours=-"},
      {{"--help"}, "help dir= mute=0 charset=- colours=-"},
      {{"--version"}, "version dir= mute=0 charset=- colours=-"},
      {{"-C", "out"}, "run dir=out mute=0 charset=- colours=-"},
      {{"-Cout"}, "run dir=out mute=0 charset=- colours=-"},
      {{"--directory=out"}, "run dir=out mute=0 charset=- colours=-"},
      {{"--directory", "out"}, "run dir=out mute=0 charset=- colours=-"},
      {{"--dir=out"}, "run dir=out mute=0 charset=- colours=-"},  // an abbreviation
      {{"-C", "a", "-C", "b"}, "run dir=b mute=0 charset=- colours=-"},
      {{"-q"}, "run dir= mute=1 charset=- colours=-"},
      {{"--mute"}, "run dir= mute=1 charset=- colours=-"},
      {{"-qC", "out"}, "run dir=out mute=1 charset=- colours=-"},
      {{"--charset=utf8"}, "run dir= mute=0 charset=utf8 colours=-"},
      {{"--charset", "cp437"}, "run dir= mute=0 charset=cp437 colours=-"},
      {{"--charset=cp437", "--charset=auto"}, "run dir= mute=0 charset=- colours=-"},
      {{"--colours=16"}, "run dir= mute=0 charset=- colours=16"},
      {{"--colours=256"}, "run dir= mute=0 charset=- colours=256"},
      {{"--colors=24bit"}, "run dir= mute=0 charset=- colours=24bit"},
      {{"--col=256"}, "run dir= mute=0 charset=- colours=256"},  // both spellings: one option
      {{"--colours=16", "--colours=auto"}, "run dir= mute=0 charset=- colours=-"},
      {{"-w"}, "run dir= mute=0 charset=- colours=- window scale=0"},
      {{"--window", "--scale=3"}, "run dir= mute=0 charset=- colours=- window scale=3"},
      {{"--scale", "16", "-w"}, "run dir= mute=0 charset=- colours=- window scale=16"},
      {{"-wq", "--aspect"}, "run dir= mute=1 charset=- colours=- window scale=0 4:3"},
      {{"--win", "--asp", "--sc=1"}, "run dir= mute=0 charset=- colours=- window scale=1 4:3"},
      // Help ends the reading: what follows it is not looked at.
      {{"--help", "--bogus"}, "help dir= mute=0 charset=- colours=-"},
  };
  for (const Case& c : cases) {
    // The first element stands for the program's name, as in argv, and is not read as an option.
    std::vector<std::string> args{"kyxapp"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result<Settings> parsed = parse_options(args);
    // A refusal ends the whole test here, so value() is never asked of a reading that failed.
    ASSERT_TRUE(parsed.ok()) << parsed.why() << testing::PrintToString(c.args);
    EXPECT_EQ(summary(parsed.value()), c.settings) << testing::PrintToString(c.args);
  }
}

TEST(Options, TheDoorsOptions) {
  const auto idle_refused = [](const char* value) {
    return std::string("option '--idle' takes 0 or a number of minutes from 0.05 to 1440, not '") +
           value + "'";
  };
  // An empty `error` marks a line that must be accepted. An unset `idle` means the option was not
  // given, which is different from 0.0, a zero the caller asked for.
  struct Case {
    std::vector<std::string> args;
    const char* door;
    std::optional<double> idle;
    const char* log;
    std::string error;
  };
  // Both ends of the range are tried from each side: 0.05 and 1440 pass, 0.04 and 1441 do not, and
  // 0 is allowed by itself below the range. "inf", "nan" and "1e300" are texts that strtod would
  // read as numbers, so reading without an error is not enough. A nan also compares false with
  // both limits, so a check that only asks "below 0.05 or above 1440" would let it through.
  const Case cases[] = {
      {{"--door=/bbs/node3/DOOR32.SYS"}, "/bbs/node3/DOOR32.SYS", {}, "", ""},
      {{"--door", "D", "--idle=5", "--log=door.log"}, "D", 5.0, "door.log", ""},
      {{"--idle=0"}, "", 0.0, "", ""},
      {{"--idle=0.5"}, "", 0.5, "", ""},
      {{"--door="}, "", {}, "", "option '--door' takes a drop file, not ''"},
      {{"--idle=0.05"}, "", 0.05, "", ""},
      {{"--idle=1440"}, "", 1440.0, "", ""},
      {{"--idle=-1"}, "", {}, "", idle_refused("-1")},
      {{"--idle=5m"}, "", {}, "", idle_refused("5m")},
      {{"--idle=inf"}, "", {}, "", idle_refused("inf")},
      {{"--idle="}, "", {}, "", idle_refused("")},
      {{"--idle=1e300"}, "", {}, "", idle_refused("1e300")},
      {{"--idle=1e13"}, "", {}, "", idle_refused("1e13")},
      {{"--idle=1e-300"}, "", {}, "", idle_refused("1e-300")},
      {{"--idle=0.04"}, "", {}, "", idle_refused("0.04")},
      {{"--idle=1441"}, "", {}, "", idle_refused("1441")},
      {{"--idle=nan"}, "", {}, "", idle_refused("nan")},
      {{"--log"}, "", {}, "", "option '--log' needs a value"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"kyxapp"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result<Settings> parsed = parse_options(args);
    // This runs for accepted lines too, so why() must give an empty string when the reading went
    // well.
    EXPECT_EQ(parsed.why(), c.error) << testing::PrintToString(c.args);
    // A refused line has no settings to compare, so the loop goes on to the next case instead of
    // ending the test.
    if (!c.error.empty()) {
      EXPECT_FALSE(parsed.ok()) << testing::PrintToString(c.args);
      continue;
    }
    ASSERT_TRUE(parsed.ok()) << testing::PrintToString(c.args);
    EXPECT_EQ(parsed.value().door, c.door) << testing::PrintToString(c.args);
    // The comparison is exact, and an unset value equals only another unset one. "0.05" must thus
    // be read as the same double that the compiler makes of 0.05.
    EXPECT_EQ(parsed.value().idle_minutes, c.idle) << testing::PrintToString(c.args);
    EXPECT_EQ(parsed.value().log, c.log) << testing::PrintToString(c.args);
  }
}

// Left to ask (unset), on the terminal's palette (true) or in cells (false).
TEST(Options, PaletteSaysHowTheFadeIsDrawn) {
  // These argument lists already hold the program's name, so they are passed on as they stand. As
  // with the charset, a later "auto" takes back an earlier choice and leaves the setting unset.
  const struct {
    std::vector<std::string> args;
    std::optional<bool> palette;
  } cases[] = {
      {{"kyxapp"}, std::nullopt},
      {{"kyxapp", "--palette=terminal"}, true},
      {{"kyxapp", "--palette", "cells"}, false},
      {{"kyxapp", "--palette=cells", "--palette=auto"}, std::nullopt},
  };
  for (const auto& c : cases) {
    const Result<Settings> parsed = parse_options(c.args);
    ASSERT_TRUE(parsed.ok()) << parsed.why() << testing::PrintToString(c.args);
    EXPECT_EQ(parsed.value().terminal.palette, c.palette) << testing::PrintToString(c.args);
  }
}

TEST(Options, EachMistakeIsNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The message quotes the option as it was typed: "--colors" stays "--colors", "--bogus=1" loses
  // its value, and from the group "-qx" only the letter at fault is named. "--c" fits both the
  // charset and the colours, so it is ambiguous, where "--col" was not. "--scale=2" has a good
  // value and fails only for want of the window. After "--" nothing is an option any more, so "-q"
  // becomes a stray argument.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--mute", "-qx"}, "unknown option '-x'"},
      {{"--mute", "-xq"}, "unknown option '-x'"},
      {{"--c=16"}, "ambiguous option '--c'"},
      {{"-C"}, "option '-C' needs a value"},
      {{"--directory"}, "option '--directory' needs a value"},
      {{"--colors"}, "option '--colors' needs a value"},
      {{"--directory="}, "option '--directory' takes a directory, not ''"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"--mute=1"}, "option '--mute' takes no value"},
      {{"--charset=latin1"}, "option '--charset' takes auto, utf8 or cp437, not 'latin1'"},
      {{"--charset=UTF8"}, "option '--charset' takes auto, utf8 or cp437, not 'UTF8'"},
      {{"--colours=8"}, "option '--colours' takes auto, 16, 256 or 24bit, not '8'"},
      {{"--colors", "true"}, "option '--colors' takes auto, 16, 256 or 24bit, not 'true'"},
      {{"--scale=0", "-w"}, "option '--scale' takes a whole number from 1 to 16, not '0'"},
      {{"-w", "--scale=17"}, "option '--scale' takes a whole number from 1 to 16, not '17'"},
      {{"-w", "--scale=2x"}, "option '--scale' takes a whole number from 1 to 16, not '2x'"},
      {{"-w", "--scale=-1"}, "option '--scale' takes a whole number from 1 to 16, not '-1'"},
      {{"-w", "--scale="}, "option '--scale' takes a whole number from 1 to 16, not ''"},
      {{"-w", "--scale"}, "option '--scale' needs a value"},
      {{"--window=yes"}, "option '--window' takes no value"},
      {{"--scale=2"}, "option '--scale' is for the window: add --window"},
      {{"--aspect", "-q"}, "option '--aspect' is for the window: add --window"},
      {{"--palette=osc4"}, "option '--palette' takes auto, terminal or cells, not 'osc4'"},
      {{"coder"}, "unexpected argument 'coder'"},
      {{"-q", "coder", "--mute"}, "unexpected argument 'coder'"},
      {{"--", "-q"}, "unexpected argument '-q'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"kyxapp"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result<Settings> parsed = parse_options(args);
    EXPECT_FALSE(parsed.ok()) << testing::PrintToString(c.args);
    EXPECT_EQ(parsed.why(), c.error) << testing::PrintToString(c.args);
  }
}

// A kyxapp built without a component refuses each of its options, however it is written,
// before its value is looked at; the other component's options stay as they are.
TEST(Options, AComponentLeftOutRefusesItsOptions) {
  // The two flags go by position: the window first, the web page second.
  constexpr Components no_window{false, true}, no_web{true, false};
  const std::string without_window = "this kyxapp was built without the window";
  const std::string without_web = "this kyxapp was built without the web page";
  struct Case {
    Components built;
    std::vector<std::string> args;
    std::string error;
  };
  // An option left out must still be recognised, even as "--win" or inside "-qw"; otherwise it
  // would be reported as unknown. "--scale=99" and a bare "--scale" would fail in any build, but
  // here the missing component is the reason given. In the last case both arguments are at fault
  // and the first one on the line is reported.
  const Case cases[] = {
      {no_window, {"--window"}, without_window},
      {no_window, {"-qw"}, without_window},
      {no_window, {"--win"}, without_window},
      {no_window, {"--scale=99"}, without_window},
      {no_window, {"--scale"}, without_window},
      {no_window, {"--aspect=yes"}, without_window},
      {no_window, {"--serve=8080", "--max-sessions=2"}, ""},
      {no_web, {"--serve=8080"}, without_web},
      {no_web, {"--serve"}, without_web},
      {no_web, {"--max-sessions=0"}, without_web},
      {no_web, {"--allow-origin=https://a.example"}, without_web},
      {no_web, {"--trust-proxy"}, without_web},
      {no_web, {"-w", "--scale=2"}, ""},
      {no_web, {"--bogus", "--serve=8080"}, "unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"kyxapp"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // One comparison covers both outcomes, as the cases that must pass expect an empty text. The
    // other tests leave out the second argument and so read with its default.
    EXPECT_EQ(parse_options(args, c.built).why(), c.error) << testing::PrintToString(c.args);
  }
  // The help lists what was built, and says so.
  const std::string help = usage_text(no_web);
  EXPECT_NE(help.find("--window"), std::string::npos);
  EXPECT_EQ(help.find("--serve"), std::string::npos);
  // The newlines at both ends make sure that the sentence stands on a line of its own.
  EXPECT_NE(help.find("\nThis kyxapp was built with the window, without the web page.\n"),
            std::string::npos);
}

TEST(Options, ReadingLeavesTheArgumentsAndLaterReadingsAlone) {
  // The stray word comes before an option on purpose. getopt_long, for one, moves such words
  // behind the options in the array it is given and keeps its place in global variables between
  // calls; a reading that let either show would fail here.
  const std::vector<std::string> args{"kyxapp", "stray", "-q"};
  EXPECT_EQ(parse_options(args).why(), "unexpected argument 'stray'");
  EXPECT_EQ(args, (std::vector<std::string>{"kyxapp", "stray", "-q"}));
  // A second reading starts afresh, as if the first had never been.
  EXPECT_EQ(parse_options(args).why(), "unexpected argument 'stray'");
  // This follows two readings that stopped at an error, and "--mute" is the first argument after
  // the name: a position left over from them would skip it.
  const Result<Settings> later = parse_options({"kyxapp", "--mute"});
  ASSERT_TRUE(later.ok()) << later.why();
  EXPECT_EQ(summary(later.value()), "run dir= mute=1 charset=- colours=-");
}

// --help lists every option the command line takes, each on a line no wider than the screen,
// and ends with the environment.
TEST(Options, HelpListsEveryOptionInEightyColumns) {
  const std::string help = usage_text();
  // The names are looked for with their value's placeholder, so renaming a placeholder in the help
  // means changing it here too.
  for (const char* name : {"-C, --directory=DIR", "-q, --mute", "--charset=SET", "--colours=MODE",
                           "--colors", "--door=DROPFILE", "--idle=MINUTES", "--log=FILE",
                           "-w, --window", "--scale=N", "--aspect", "-h, --help", "--version"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    // The length leaves out the newline and is counted in bytes: a line of exactly 80 passes, and
    // a character of several bytes counts as several.
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_EQ(help.back(), '\n');
  // Searching from the back finds the last heading, so the variables must be named after it and
  // not merely somewhere in the help. Without any such heading, substr throws and the test fails.
  const std::string last_lines = help.substr(help.rfind("Environment:"));
  for (const char* variable :
       {"LANG", "LC_ALL", "TERM", "COLORTERM", "SDL_AUDIODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
    EXPECT_NE(last_lines.find(variable), std::string::npos) << variable;
  // Only the first line is fixed; what the version text says after it is left open.
  EXPECT_EQ(version_text().substr(0, version_text().find('\n')), "kyxapp 1.2");
}

}  // namespace
