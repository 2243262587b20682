// SPDX-License-Identifier: GPL-2.0-or-later
// The player's tick, counted in samples: the PC timer's input clock of 1,193,182 Hz divided
// by the full 65,536 count gives about 18.2065 ticks a second. A tick rarely falls on a whole
// sample, so the clock keeps the exact remainder in integer units of 1 / pit_clock_hz of a
// sample: every sample uses pit_clock_hz units, every tick adds rate * pit_divisor units.
// Tick k therefore falls on sample ceil(k * rate * 65,536 / 1,193,182), with no drift.
#pragma once

#include <algorithm>
#include <cstdint>

namespace hsc {

inline constexpr std::int64_t pit_clock_hz = 1'193'182;
inline constexpr std::int64_t pit_divisor = 65'536;
inline constexpr double tick_hz = static_cast<double>(pit_clock_hz) / pit_divisor;

class TickClock {
 public:
  explicit TickClock(int sample_rate_hz) : units_per_tick_(sample_rate_hz * pit_divisor) {}

  // A tick is due at the current sample.
  bool due() const { return units_to_tick_ <= 0; }

  // Whole samples that can pass before the next tick falls due (0 when one is due now).
  std::int64_t samples_until_tick() const {
    return std::max<std::int64_t>(0, (units_to_tick_ + pit_clock_hz - 1) / pit_clock_hz);
  }

  // Marks the due tick as run and schedules the one after it.
  void take_tick() { units_to_tick_ += units_per_tick_; }

  void advance(std::int64_t samples) { units_to_tick_ -= samples * pit_clock_hz; }

  // The first tick falls due at once.
  void restart() { units_to_tick_ = 0; }

 private:
  std::int64_t units_per_tick_ = 0;
  std::int64_t units_to_tick_ = 0;
};

}  // namespace hsc
