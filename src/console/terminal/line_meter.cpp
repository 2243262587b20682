// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/line_meter.h"

#include <algorithm>

namespace {

// A stretch counts against the board's rate only where it says the line carries at most
// this part of it: a measurement errs on the side of a faster line, but a caller's program
// that reads in bursts, or a window that opens late, may still make a line look somewhat
// slower than it is.
constexpr int told_over_measured = 2;
// How many such stretches it takes to set the board's rate aside.
constexpr int stretches_to_believe = 2;
// No stretch says the line is slower than this part of the board's rate: a caller who stops
// reading for a while holds the line up, but that is no rate to pace by.
constexpr int slowest_believed = 16;
// A receiver rounds the room it offers: by up to this part of its window.
constexpr std::uint64_t room_rounding = 64;

}  // namespace

void LineMeter::look(const LineLook& now) {
  if (told_ <= 0) return;
  if (last_) follow_queue(*last_, now);
  follow_window(now);
  last_ = now;
  settle_pace();
}

void LineMeter::follow_queue(const LineLook& before, const LineLook& now) {
  // Bytes only join the kernel's queue at a write, and the transport looks just before and
  // just after each one: between two looks the queue only shrinks, so one that still holds
  // bytes at both ends of the gap held some all through it.
  if (before.queued > 0 && now.queued > 0) {
    queue_busy_ = true;
    queue_.bytes += now.left > before.left ? now.left - before.left : 0;
    queue_.us += now.time_us - before.time_us;
    return;
  }
  if (queue_busy_) keep(queue_bound());
  queue_busy_ = false;
  queue_ = {};
}

void LineMeter::follow_window(const LineLook& now) {
  if (!now.window) return;
  const LineLook::Window& w = *now.window;
  room_max_ = std::max(room_max_, w.room);
  const bool idle = now.queued == 0 && !w.in_flight && w.room >= room_max_;
  if (silence_ && now.left == silence_->left) {
    // Nothing has gone out yet: the silence counts from the last idle look, which comes just
    // before the write that sends the bytes.
    if (idle) silence_->since_us = now.time_us;
  } else if (silence_ && !w.in_flight) {  // in flight, the room it shows is from before
    // A receiver that has room again for more than half of its window says so (it has to,
    // or a sender that has filled the window would wait for ever). So while it offers no
    // more than half, it has not passed on all it was sent since the line was idle: the
    // line has had bytes to carry all along, and has carried fewer than those. Unless a
    // write of more than half a window came since the last look: the peer may have been
    // empty just before it.
    const bool refilled = silence_->bound && 2 * (now.left - silence_->heard_left) > room_max_;
    if (refilled || w.room > room_max_ / 2 + room_max_ / room_rounding) {
      keep(silence_->bound);
      silence_.reset();
    } else {
      const std::int64_t us = now.time_us - silence_->since_us - w.round_trip_us;
      if (us > 0) silence_->bound = Bound{now.left - silence_->left, us};
      silence_->heard_left = now.left;
    }
  }
  if (!silence_ && idle) silence_ = Silence{now.time_us, now.left, now.left, std::nullopt};
}

std::optional<LineMeter::Bound> LineMeter::queue_bound() const {
  if (!queue_busy_ || queue_.us <= 0) return std::nullopt;
  // The window of a TCP peer opens in steps: what its end passed on near the end of the
  // stretch may not have shown as bytes leaving yet, up to its whole window.
  return Bound{queue_.bytes + room_max_, queue_.us};
}

std::optional<LineMeter::Bound> LineMeter::telling(std::optional<Bound> b) const {
  // Nothing carried at all is a caller who stopped reading, not a rate.
  if (!b || b->us <= 0 || b->bytes == 0) return std::nullopt;
  // How long the bytes take at the board's rate: the stretch took at least twice that, or
  // it says nothing against it.
  const long double told_us = static_cast<long double>(b->bytes) * 1'000'000 / told_;
  if (b->us < told_us * told_over_measured) return std::nullopt;
  const long double us = std::min<long double>(b->us, told_us * slowest_believed);
  return Bound{b->bytes, std::max<std::int64_t>(1, static_cast<std::int64_t>(us))};
}

void LineMeter::keep(std::optional<Bound> b) {
  // Only stretches that tell against the board are kept: many more say only that the line
  // kept up, and these must not push out what the slow ones showed.
  b = telling(b);
  if (!b) return;
  kept_[next_kept_] = b;
  next_kept_ = (next_kept_ + 1) % kept_bounds;
}

void LineMeter::settle_pace() {
  std::uint64_t bytes = 0;
  std::int64_t us = 0;
  int stretches = 0;
  const auto add = [&](const std::optional<Bound>& b) {
    if (!b) return;
    bytes += b->bytes;
    us += b->us;
    ++stretches;
  };
  for (const std::optional<Bound>& b : kept_) add(b);
  add(telling(queue_bound()));
  if (silence_) add(telling(silence_->bound));
  if (stretches < stretches_to_believe) {
    pace_ = told_;
    return;
  }
  const long double measured = static_cast<long double>(bytes) * 1'000'000 / us;
  pace_ = std::clamp(static_cast<int>(measured), std::max(1, told_ / slowest_believed), told_);
}
