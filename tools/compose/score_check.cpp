// SPDX-License-Identifier: GPL-2.0-or-later
#include "compose/score_check.h"

#include <algorithm>
#include <array>
#include <string>

#include "compose/effects.h"

namespace compose {

namespace {

// Returns a pointer into score.patterns, so it holds only while that vector is left unchanged. If
// a number occurs twice, the first pattern in score order is the one found.
const Pattern* find_pattern(const Score& score, int number) {
  for (const Pattern& pattern : score.patterns)
    if (pattern.number == number) return &pattern;
  return nullptr;
}

// Looks each required number up by value, so the score may define its instruments in any order.
// Numbers outside the required range are not looked at here.
void check_instruments(const Score& score, std::vector<tools::Problem>& problems) {
  for (int number = 0; number < instruments_defined; ++number) {
    const auto found = std::find_if(score.instruments.begin(), score.instruments.end(),
                                    [&](const Instrument& ins) { return ins.number == number; });
    if (found == score.instruments.end()) {
      problems.push_back({0, "instrument " + std::to_string(number) + " is not defined (the " +
                                 "tune has instruments 0 to " +
                                 std::to_string(instruments_defined - 1) + ")"});
      // Without an instrument there is no record to read, and found must not be dereferenced
      // below.
      continue;
    }
    // A carrier with attack rate 0 never leaves silence, whatever note it is given.
    if ((found->carrier.reg60 >> 4) == 0) {
      problems.push_back({found->line, "instrument " + std::to_string(number) + " (" + found->name +
                                           "): the carrier's attack rate (60=0x) is 0, so it "
                                           "never sounds"});
    }
  }
}

void check_patterns_and_order(const Score& score, std::vector<tools::Problem>& problems) {
  for (int number = 0; number < pattern_count; ++number) {
    if (find_pattern(score, number) == nullptr) {
      problems.push_back({0, "pattern " + std::to_string(number) + " is not written (the " +
                                 "tune has patterns 0 to " + std::to_string(pattern_count - 1) +
                                 ")"});
    }
  }
  // An empty or short order list does not end the check: the loop below still names each pattern
  // the list leaves out.
  if (score.order.size() != static_cast<std::size_t>(order_entries)) {
    problems.push_back(
        {score.order_line, "the order list has " + std::to_string(score.order.size()) +
                               " entries; the tune has " + std::to_string(order_entries)});
  }
  // With 26 entries over 13 patterns, some pattern always plays more than once.
  for (int number = 0; number < pattern_count; ++number) {
    if (std::find(score.order.begin(), score.order.end(), number) == score.order.end()) {
      problems.push_back(
          {score.order_line, "pattern " + std::to_string(number) + " is never played"});
    }
  }
}

// What the player carries from one row to the next, and the score line that last set it.
struct ChannelState {
  int instrument = 0;
  // Set by a feedback or level effect and cleared by the next instrument change, even a change to
  // the same instrument.
  bool level_or_feedback_changed = false;
  int line = 0;
};

struct PlayerState {
  std::array<ChannelState, channel_count> channels{};
  bool rhythm_mode = false;
  int rhythm_line = 0;
  int ticks_per_row = start_ticks_per_row;
  int speed_line = 0;
};

// The player starts every channel on the instrument of its own number.
PlayerState start_state() {
  // The default instrument 0 is right for channel 0 only, so each channel gets its own number
  // here; the other defaults already describe the start.
  PlayerState state;
  for (int channel = 0; channel < channel_count; ++channel)
    state.channels[static_cast<std::size_t>(channel)].instrument = channel;
  return state;
}

// Plays one row into the state; true when it breaks off its pattern.
bool play_row(const Row& row, int line, PlayerState& state, bool& sets_speed) {
  // A break only raises this flag, so the channels to its right are still played into the state
  // before the caller leaves the pattern.
  bool pattern_break = false;
  for (std::size_t channel = 0; channel < row.size(); ++channel) {
    const Cell& cell = row[channel];
    ChannelState& voice = state.channels[channel];
    if (cell.kind == CellKind::instrument_change) {
      // Replacing the whole state also clears level_or_feedback_changed, as a new instrument ends
      // the effects that altered the old one. The cell carries no effect, so the switch is
      // skipped.
      voice = {cell.instrument, false, line};
      continue;
    }
    switch (effect_kind(cell.effect)) {
      case EffectKind::pattern_break:
        pattern_break = true;
        break;
      case EffectKind::rhythm_mode_on:
      case EffectKind::rhythm_mode_off:
        // Channels are taken in ascending order, so if one row switches the mode twice, the
        // highest channel decides.
        state.rhythm_mode = effect_kind(cell.effect) == EffectKind::rhythm_mode_on;
        state.rhythm_line = line;
        break;
      case EffectKind::feedback:
      case EffectKind::carrier_level:
      case EffectKind::modulator_level:
      case EffectKind::volume:
        voice.level_or_feedback_changed = true;
        voice.line = line;
        break;
      case EffectKind::speed:
        // The value counts from zero: F5 has value 5 and gives 6 ticks a row.
        state.ticks_per_row = effect_value(cell.effect) + 1;
        state.speed_line = line;
        // This is only ever set to true, so the caller has to hand in a false flag for every row.
        sets_speed = true;
        break;
      default:
        break;
    }
  }
  return pattern_break;
}

// Plays the order list once, as the player does, and compares where it ends with where it
// started: what differs would make every later pass sound unlike the first.
void check_loop(const Score& score, std::vector<tools::Problem>& problems) {
  // An untouched copy of the start is kept to compare the end state with.
  const PlayerState start = start_state();
  PlayerState state = start;
  bool first_row_sets_speed = false;
  bool first_row = true;
  for (int number : score.order) {
    const Pattern* pattern = find_pattern(score, number);
    // The end state cannot be known without this pattern, so the whole comparison is dropped
    // rather than made on a partial pass.
    if (pattern == nullptr) return;  // reported already
    for (std::size_t row = 0; row < pattern->rows.size(); ++row) {
      bool sets_speed = false;
      const bool breaks = play_row(pattern->rows[row], pattern->row_lines[row], state, sets_speed);
      // Only the first row of the first order entry counts, since that row is played again at the
      // start of every pass.
      if (first_row) first_row_sets_speed = sets_speed;
      first_row = false;
      // Leaves this pattern only; play goes on at row 0 of the next order entry, and the rows
      // skipped here have no influence on the state.
      if (breaks) break;
    }
  }
  for (int channel = 0; channel < channel_count; ++channel) {
    const ChannelState& end = state.channels[static_cast<std::size_t>(channel)];
    const std::string who = "channel " + std::to_string(channel);
    // At most one problem is reported per channel: changing back to the starting instrument also
    // clears a changed level or feedback, so the second message would add nothing.
    if (end.instrument != start.channels[static_cast<std::size_t>(channel)].instrument) {
      problems.push_back({end.line, who + " ends the tune on instrument " +
                                        std::to_string(end.instrument) +
                                        " but starts it on instrument " + std::to_string(channel) +
                                        ": change it back before the tune loops"});
    } else if (end.level_or_feedback_changed) {
      problems.push_back({end.line, who + " ends the tune with its level or feedback changed " +
                                        "by an effect: change its instrument (I0" +
                                        std::to_string(channel) + ") before the tune loops"});
    }
  }
  if (state.rhythm_mode) {
    problems.push_back({state.rhythm_line,
                        "the tune ends in percussion mode but starts without it: switch it off "
                        "(06) before the tune loops"});
  }
  // A speed set in the first row makes the end speed harmless, because each pass sets it again
  // before it matters. Without one, a tune that ends at 6 ticks would start its second pass at 6
  // instead of 2.
  if (!first_row_sets_speed && state.ticks_per_row != start_ticks_per_row) {
    problems.push_back({state.speed_line, "the tune ends at " +
                                              std::to_string(state.ticks_per_row) +
                                              " ticks a row but starts at the player's " +
                                              std::to_string(start_ticks_per_row) +
                                              ": set the speed in the first row it plays"});
  }
}

}  // namespace

// Runs all three checks even when an early one finds something, so one list holds the problems of
// each. check_loop comes last because it stays silent about a missing pattern and relies on
// check_patterns_and_order for that.
std::vector<tools::Problem> check_score(const Score& score) {
  std::vector<tools::Problem> problems;
  check_instruments(score, problems);
  check_patterns_and_order(score, problems);
  check_loop(score, problems);
  return problems;
}

}  // namespace compose
