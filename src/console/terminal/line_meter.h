// SPDX-License-Identifier: GPL-2.0-or-later
// How fast a caller's line really carries bytes, measured from how the door's output drains,
// set against the rate the board tells. Boards often write a fixed rate whatever the line
// carries: a door that trusts one that says too much sends a fade the line brings seconds
// late.
//
// A line faster than what the door sends only ever shows that it keeps up, so the meter
// measures only stretches of time during which the line surely had bytes to carry, and each
// such stretch says no more than "the line carried at most so many bytes in this time":
//  - the kernel held bytes for the caller all along (his end took no more): what left the
//    machine meanwhile is what his end took, give or take what its buffer held;
//  - on TCP, since a write into an idle line, the caller's end has offered no more than half
//    of its receive window: a receiver with room again for more than half of it says so (a
//    sender that has filled the window would wait for ever otherwise), so his end still
//    holds some of the bytes that have left since, and the line has carried fewer.
// Such a bound errs on the side of a faster line. A board that tells too much is caught out
// by two stretches that each say the line carries at most half of what it tells; one alone
// (a caller who stopped reading for a moment) changes nothing. A line found slower stays so
// for the call, but none is taken for slower than a sixteenth of the board's rate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// What the transport sees of its way out at one look.
struct LineLook {
  std::int64_t time_us{0};
  std::uint64_t left{0};    // bytes that have left this machine, in all
  std::uint64_t queued{0};  // bytes the kernel still holds for the other end
  // A TCP peer's receive window, where the kernel tells it.
  struct Window {
    std::uint64_t room{0};          // how many bytes more it takes now
    bool in_flight{false};          // bytes sent that it has not acknowledged yet
    std::int64_t round_trip_us{0};  // how long its answer may take, there and back
  };
  std::optional<Window> window{};
};

class LineMeter {
 public:
  // `told_bytes_per_s`: the line's rate as the board tells it; 0: not told, and then nothing
  // is measured (the line is as fast as its queues say).
  explicit LineMeter(int told_bytes_per_s) : told_(told_bytes_per_s), pace_(told_bytes_per_s) {}

  // Takes one look; the looks come in the order they were taken.
  void look(const LineLook& now);
  // The rate to pace the line by: the board's, or what the line was measured to carry where
  // that is at most half of it.
  int bytes_per_s() const { return pace_; }

 private:
  // The line carried at most `bytes` in `us`.
  struct Bound {
    std::uint64_t bytes{0};
    std::int64_t us{0};
  };
  // Since the last idle look on TCP: what had left by then, what had left by the last look
  // with the peer's word, and the bound the silence gives so far.
  struct Silence {
    std::int64_t since_us{0};
    std::uint64_t left{0};
    std::uint64_t heard_left{0};
    std::optional<Bound> bound{};
  };
  static constexpr std::size_t kept_bounds = 4;

  void follow_queue(const LineLook& before, const LineLook& now);
  void follow_window(const LineLook& now);
  std::optional<Bound> queue_bound() const;
  // `b` where it tells against the board's rate (the line carries at most half of it),
  // capped at what the slowest line believed would take; nothing where it does not.
  std::optional<Bound> telling(std::optional<Bound> b) const;
  void keep(std::optional<Bound> b);
  void settle_pace();

  int told_;
  int pace_;
  std::optional<LineLook> last_{};
  std::uint64_t room_max_{0};  // the largest receive window the peer has offered
  // A stretch during which the kernel has held bytes for the other end all along.
  bool queue_busy_{false};
  Bound queue_{};
  std::optional<Silence> silence_{};
  // The latest finished stretches that tell against the board's rate.
  std::array<std::optional<Bound>, kept_bounds> kept_{};
  std::size_t next_kept_{0};
};
