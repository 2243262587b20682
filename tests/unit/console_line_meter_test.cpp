// SPDX-License-Identifier: GPL-2.0-or-later
// The line's rate as the door measures it from how its output drains, against the board's
// word: a board that tells too much is caught out, an honest line keeps its rate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/line_meter.h"

namespace {

// The board says 57,600 baud.
constexpr int told = 5'760;
// A caller's receive window of 4 KB, and a round trip of 100 ms.
constexpr std::uint64_t window = 4'096;
constexpr std::int64_t round_trip_us = 100'000;

std::int64_t us(double seconds) {
  return static_cast<std::int64_t>(seconds * 1e6);
}

// A look at a TCP connection: `room` is what the caller's end offers.
LineLook tcp(double s, std::uint64_t left, std::uint64_t room, bool in_flight = false) {
  return {us(s), left, 0, LineLook::Window{room, in_flight, round_trip_us}};
}
// A look at a pipe or a local socket, where only the kernel's queue tells.
LineLook pipe(double s, std::uint64_t left, std::uint64_t queued) {
  return {us(s), left, queued, std::nullopt};
}

// A screen of `bytes` written at `s` into an idle line (looked at just before, and just after
// while it is still in flight); the caller's end then offers `room`, and no more at the
// looks until `quiet_until`, and its whole window again at `reopened`.
std::vector<LineLook> burst(double s, std::uint64_t before, std::uint64_t bytes, std::uint64_t room,
                            double quiet_until, double reopened) {
  const std::uint64_t after = before + bytes;
  return {tcp(s, before, window),        tcp(s, after, window, true),
          tcp(s + 0.1, after, room),     tcp((s + quiet_until) / 2, after, room),
          tcp(quiet_until, after, room), tcp(reopened, after, window)};
}

std::vector<LineLook> operator+(std::vector<LineLook> a, const std::vector<LineLook>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Case {
  std::string name;
  int told;
  std::vector<LineLook> looks;
  int paced;  // the rate the meter paces by at the end
};

std::string name_of(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

class LineMeterCase : public testing::TestWithParam<Case> {};

TEST_P(LineMeterCase, PacesByWhatTheLineCarries) {
  const Case& c = GetParam();
  LineMeter meter(c.told);
  for (const LineLook& l : c.looks) meter.look(l);
  EXPECT_EQ(meter.bytes_per_s(), c.paced);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineMeterCase,
    testing::Values(
        Case{"AnIdleLineSaysNothing", told, {tcp(0, 0, window), tcp(1, 0, window)}, told},
        // Two screens of about 2 KB each take 1.6 s and more to drain: the caller's end
        // offers half its window for 1.5 s after each (1.4 s once its answer's time is
        // allowed for). 2,100 + 2,200 bytes in 2.8 s.
        Case{"ABoardThatTellsTooMuchIsCaughtOut", told,
             burst(0, 0, 2'100, 2'048, 1.5, 2.5) + burst(3, 2'100, 2'200, 2'048, 4.5, 5.5),
             (2'100 + 2'200) * 10 / 28},
        // The same screens at the rate the board tells: the window opens again within
        // 0.4 s, each time.
        Case{"AnHonestLineKeepsItsRate", told,
             burst(0, 0, 2'100, 2'048, 0.35, 0.4) + burst(3, 2'100, 2'200, 2'048, 3.35, 3.4), told},
        Case{"OneSlowStretchAloneChangesNothing", told, burst(0, 0, 2'100, 2'048, 1.5, 2.5), told},
        // A caller's end that still offers more than half its window need not say when it
        // has passed the bytes on.
        Case{"AWriteThatLeavesMoreThanHalfTheWindowSaysNothing", told,
             burst(0, 0, 1'800, 2'296, 9, 10) + burst(11, 1'800, 1'800, 2'296, 20, 21), told},
        // The wait for a key before a screen is no time the line had bytes to carry.
        Case{"TheSilenceCountsFromTheWrite", told,
             std::vector{tcp(0, 0, window), tcp(9, 0, window)} +
                 burst(10, 0, 2'100, 2'048, 11.5, 12.5) +
                 burst(13, 2'100, 2'200, 2'048, 14.5, 15.5),
             (2'100 + 2'200) * 10 / 28},
        // A silence of a minute is a caller who stopped reading: the line is taken for no
        // slower than a sixteenth of the board's rate.
        Case{"NoLineIsTakenForSlowerThanASixteenthOfTheBoards", told,
             burst(0, 0, 2'100, 2'048, 60, 61) + burst(62, 2'100, 2'200, 2'048, 122, 123),
             told / 16},
        // On a pipe the queue tells all: 960 bytes a second leave while the kernel still
        // holds some, twice.
        Case{"BytesLeavingWhileTheKernelHoldsMoreAreWhatTheLineCarries",
             told,
             {pipe(0, 0, 0), pipe(0, 0, 4'000), pipe(1, 960, 3'040), pipe(2, 1'920, 2'080),
              pipe(3, 2'880, 1'120), pipe(4, 4'000, 0), pipe(5, 4'000, 0), pipe(5, 4'000, 4'000),
              pipe(6, 4'960, 3'040), pipe(7, 5'920, 2'080), pipe(8, 6'880, 1'120)},
             960},
        // A line faster than the door: the queue is empty at every look after a write.
        Case{"ALineThatKeepsUpTellsOnlyThatItDoes",
             told,
             {pipe(0, 0, 0), pipe(0, 0, 4'000), pipe(1, 4'000, 0), pipe(2, 4'000, 0),
              pipe(2, 4'000, 4'000), pipe(3, 8'000, 0)},
             told},
        // Held bytes and none taken, twice: a caller who stopped reading, no rate.
        Case{"NothingTakenAtAllIsNoRate",
             told,
             {pipe(0, 0, 0), pipe(0, 0, 4'000), pipe(5, 0, 4'000), pipe(6, 4'000, 0),
              pipe(6, 4'000, 4'000), pipe(11, 4'000, 4'000)},
             told},
        Case{"NoRateToldNothingMeasured", 0,
             burst(0, 0, 2'100, 2'048, 1.5, 2.5) + burst(3, 2'100, 2'200, 2'048, 4.5, 5.5), 0}),
    name_of);

}  // namespace
