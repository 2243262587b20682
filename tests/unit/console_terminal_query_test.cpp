// SPDX-License-Identifier: GPL-2.0-or-later
// Questions to the terminal over a pair of pipes, a thread playing the terminal: the reply
// is found among typed keys, the keys are kept, and a terminal that does not answer costs
// only the timeout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console/terminal/palette_probe.h"
#include "console/terminal/terminal_query.h"
#include "console/terminal/utf8_probe.h"

namespace {

using namespace std::chrono_literals;

// The program's ends of two pipes, and the terminal's.
struct Pipes {
  int program_in{-1}, terminal_out{-1}, terminal_in{-1}, program_out{-1};
  Pipes() {
    int a[2], b[2];
    if (pipe(a) != 0 || pipe(b) != 0) throw std::runtime_error("pipe");
    program_in = a[0];
    terminal_out = a[1];
    terminal_in = b[0];
    program_out = b[1];
  }
  ~Pipes() {
    for (int fd : {program_in, terminal_out, terminal_in, program_out})
      if (fd >= 0) close(fd);
  }
  Pipes(const Pipes&) = delete;
  Pipes& operator=(const Pipes&) = delete;

  void send(const std::string& bytes) const {
    ASSERT_EQ(write(terminal_out, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the program wrote so far (the pipe holds it all; the program side is done).
  std::string received() {
    close(program_out);
    program_out = -1;
    std::string all;
    char buf[256];
    for (ssize_t n; (n = read(terminal_in, buf, sizeof buf)) > 0;) all.append(buf, n);
    return all;
  }
};

const std::regex position_report("\x1b\\[[0-9]+;[0-9]+R");

// The terminal reads the request before it answers, and the answer comes in pieces.
TEST(TerminalQuery, FindsTheReplyAmongTypedKeysAndKeepsTheKeys) {
  Pipes p;
  std::thread terminal([&] {
    char request[4];
    ASSERT_EQ(read(p.terminal_in, request, sizeof request), 4);
    EXPECT_EQ(std::string(request, 4), "\x1b[6n");
    p.send("ab\x1b[1");
    std::this_thread::sleep_for(20ms);
    p.send(";2R\x1b[A");
  });
  std::string typed = "x";
  const auto reply =
      query_terminal(p.program_in, p.program_out, "\x1b[6n", position_report, 5s, typed);
  terminal.join();
  EXPECT_EQ(reply, "\x1b[1;2R");
  EXPECT_EQ(typed, "xab\x1b[A") << "keys before and after the reply, in order";
}

TEST(TerminalQuery, NoReplyInTimeKeepsEverythingAsKeys) {
  Pipes p;
  p.send("q\x1b[2");
  std::string typed;
  EXPECT_EQ(query_terminal(p.program_in, p.program_out, "?", position_report, 50ms, typed),
            std::nullopt);
  EXPECT_EQ(typed, "q\x1b[2");
  EXPECT_EQ(p.received(), "?");
}

TEST(TerminalQuery, InputThatEndsEndsTheWait) {
  Pipes p;
  p.send("z");
  close(p.terminal_out);
  p.terminal_out = -1;
  std::string typed;
  EXPECT_EQ(query_terminal(p.program_in, p.program_out, "?", position_report, 1h, typed),
            std::nullopt);
  EXPECT_EQ(typed, "z");
}

TEST(Utf8Probe, OneColumnIsUtf8AndMoreIsByteWise) {
  EXPECT_EQ(utf8_from_probe_column(2), true);
  EXPECT_EQ(utf8_from_probe_column(3), false);
  EXPECT_EQ(utf8_from_probe_column(4), false);
  EXPECT_EQ(utf8_from_probe_column(1), std::nullopt) << "the cursor did not move";
}

TEST(Utf8Probe, AsksAtHomeReadsTheColumnAndErasesTheProbe) {
  struct Case {
    std::string answer;
    std::optional<bool> utf8;
  };
  const Case cases[] = {{"k\x1b[1;2R", true}, {"\x1b[1;3Rk", false}, {"k", std::nullopt}};
  for (const Case& c : cases) {
    Pipes p;
    p.send(c.answer);
    std::string typed;
    EXPECT_EQ(terminal_decodes_utf8(p.program_in, p.program_out, typed), c.utf8);
    EXPECT_EQ(typed, "k");
    EXPECT_EQ(p.received(), "\x1b[H\xC3\xA9\x1b[6n\x1b[H\x1b[K");
  }
}

// The palette question is a colour query followed by DA1: a terminal that answers only
// DA1 says no at once, one that answers both says yes, in either string terminator.
TEST(PaletteProbe, AColourReplyBeforeTheAttributesSaysYes) {
  struct Case {
    std::string answer;
    bool takes_palette;
  };
  const Case cases[] = {
      {"k\x1b]4;1;rgb:cdcd/0000/0000\x07\x1b[?62;22cj", true},
      {"k\x1b]4;1;rgb:cd/00/00\x1b\\\x1b[?1;2cj", true},
      {"k\x1b[?1;2cj", false},
  };
  for (const Case& c : cases) {
    Pipes p;
    p.send(c.answer);
    std::string typed;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(terminal_takes_palette(p.program_in, p.program_out, typed), c.takes_palette)
        << c.answer;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 150ms) << "no wait for the timeout";
    EXPECT_EQ(typed, "kj") << "typed keys are kept";
    EXPECT_EQ(p.received(), "\x1b]4;1;?\x07\x1b[c");
  }
  Pipes silent;
  std::string typed;
  EXPECT_FALSE(terminal_takes_palette(silent.program_in, silent.program_out, typed));
}

}  // namespace
