// SPDX-License-Identifier: GPL-2.0-or-later
// The timing of the vertical retrace in the VGA's 80 x 25 text mode: 449 lines of 900 dots
// at 28.322 MHz, about 70.09 frames a second, with the vertical sync pulse, which the
// status register's retrace bit shows, lasting 2 of the 449 lines.
#pragma once

#include <cstdint>

inline constexpr double retrace_hz = 28'322'000.0 / (900.0 * 449.0);
inline constexpr std::int64_t frame_period_ns = static_cast<std::int64_t>(1e9 / retrace_hz);
inline constexpr std::int64_t retrace_length_ns = frame_period_ns * 2 / 449;

// Frames are counted from time 0 of the console's clock.
constexpr bool in_retrace(std::int64_t t_us) {
  return (t_us * 1000) % frame_period_ns < retrace_length_ns;
}

// The start of the first retrace after t_us, in microseconds (rounded up).
constexpr std::int64_t next_retrace_start_us(std::int64_t t_us) {
  const std::int64_t t_ns = t_us * 1000;
  const std::int64_t start_ns = (t_ns / frame_period_ns + 1) * frame_period_ns;
  return (start_ns + 999) / 1000;
}
