// SPDX-License-Identifier: GPL-2.0-or-later
// How the console paces the program's waits, kept apart from the PC's own state in Machine:
// every backend shares it unchanged.
#pragma once

#include <cstdint>

struct Pacing {
  // When the last timed wait was due: chained delays keep their pace however long the
  // drawing between them takes.
  static constexpr std::int64_t no_timeline = INT64_MIN / 2;
  std::int64_t timeline_us{no_timeline};
  // The screen's generation when a key poll last found nothing, so that a poll can tell it
  // follows an empty one with nothing drawn between them.
  static constexpr std::uint64_t no_empty_poll = ~0ull;
  std::uint64_t empty_poll_generation{no_empty_poll};
  // Set when a read of the retrace flag slept until a retrace began: the next read sees it.
  bool retrace_caught{false};

  // Any real wait but a delay (for a key, for the display) ends the chain: the next delay
  // counts from its own call.
  void end_delay_chain() { timeline_us = no_timeline; }
};
