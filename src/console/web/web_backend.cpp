// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/web_backend.h"

#include <time.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "console/machine.h"
#include "console/retrace.h"
#include "console/run_signals.h"
#include "console/web/page_latency.h"
#include "hsc/hscplayer.h"

namespace {

// The WebSocket close codes the session ends with.
constexpr std::uint16_t close_normal = 1000;
constexpr std::uint16_t close_protocol_error = 1002;
// Far deadlines (a wait for a key) are capped, so that the clock's sum cannot overflow.
constexpr std::int64_t longest_wait_us = 24LL * 3600 * 1'000'000;
// The tune is told ahead: when the page has it for less than the least, it is told as far
// as the most, so that a session that waits wakes every 2 s for it and sends one message.
constexpr std::chrono::milliseconds tune_told_least{500};
constexpr std::chrono::milliseconds tune_told_most{2500};
// The page shows each frame at the time it bears, however early it comes: a wait that ends
// less than this far past the real time needs no sleep, and the session's clock moves on to
// its end at once. A fade's frames are then made six at a time, and go in one message
// before the session sleeps (web/PROTOCOL.md), where each would cost a wake-up and a message (a
// sync flush of the stream, a WebSocket header, a send) of its own.
constexpr std::chrono::milliseconds run_ahead{85};
// How long what the session has for the page may wait, by the real clock, to go with what
// follows, where the show keeps it busy and it does not sleep.
constexpr std::chrono::milliseconds frame_hold{55};
// Frames that waited must still reach the page before it shows them, with time to cross
// the network; so must a cut of the tune, which a fade or a stop makes at its own sample.
static_assert(frame_hold <= web::page_latency / 2);

// The real clock as of its last tick: CLOCK_MONOTONIC_COARSE is CLOCK_MONOTONIC (which
// steady_clock reads) at the resolution of the kernel's tick, read in a few nanoseconds where
// a full reading takes some 25. The real time lies at most one of its steps after it.
std::chrono::steady_clock::time_point coarse_now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return std::chrono::steady_clock::time_point(std::chrono::seconds(ts.tv_sec) +
                                               std::chrono::nanoseconds(ts.tv_nsec));
}

// The coarse clock's step in microseconds, rounded up; none where steady_clock is not the
// clock it coarsens.
std::optional<std::int64_t> coarse_step_us() {
  timespec res{};
  if (clock_getres(CLOCK_MONOTONIC_COARSE, &res) != 0) return std::nullopt;
  const auto step = std::chrono::seconds(res.tv_sec) + std::chrono::nanoseconds(res.tv_nsec);
  const auto apart = std::chrono::steady_clock::now() - coarse_now();
  if (apart < apart.zero() || apart > 2 * step) return std::nullopt;
  return std::chrono::ceil<std::chrono::microseconds>(step).count();
}

}  // namespace

WebBackend::WebBackend(web::Link& link) : link_(link), coarse_step_us_(coarse_step_us()) {
  run_signals::set_wake(&WebBackend::wake, this);
  // The page plays the tune on a chip of its own, from the card's events.
  hsc::listen_to_card(&tune_);
}

WebBackend::~WebBackend() {
  hsc::listen_to_card(nullptr);
  run_signals::set_wake(nullptr, nullptr);
}

void WebBackend::wake(void* self) {
  auto* backend = static_cast<WebBackend*>(self);
  backend->signalled_.store(true, std::memory_order_release);
  backend->link_.wake();
}

void WebBackend::service_signals() {
  // Every signal wakes the session: with none since the last look there is nothing to take,
  // as the show looks many times a retrace.
  if (!signalled_.exchange(false, std::memory_order_acq_rel)) return;
  // A session has no terminal of its own: only the signals that end the run matter.
  run_signals::take();
  if (const int sig = run_signals::ending()) throw ended_by_signal(sig);
}

std::int64_t WebBackend::real_us() {
  real_seen_us_ = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - epoch_)
                      .count();
  return real_seen_us_;
}

std::int64_t WebBackend::now_us() {
  // The show reads the clock many times a retrace. Ahead of the coarse clock by more than
  // its step, the session's clock is ahead of the real one still.
  if (coarse_step_us_) {
    const auto coarse =
        std::chrono::duration_cast<std::chrono::microseconds>(coarse_now() - epoch_);
    if (clock_us_ > coarse.count() + *coarse_step_us_ + 1) return clock_us_;
  }
  clock_us_ = std::max(clock_us_, real_us());
  return clock_us_;
}

// The show asks the player nothing while it waits, so the session has the tune told ahead
// whenever it sends or waits (and what a change of the tune voided told again); the events
// go with the next delivery.
void WebBackend::add_tune(std::chrono::steady_clock::time_point now) {
  // Nothing to tell while the page has enough of the tune and the show has not changed it
  // (a change leaves its cut to send): the show may look many times a frame.
  if (tune_told_ && now + tune_told_least < *tune_told_ && !tune_.pending()) return;
  tune_told_ = hsc::tell_unheard_ahead(now + tune_told_least, now + tune_told_most);
  if (!greeted_) return;
  const std::vector<std::uint8_t> events = tune_.take();
  if (!events.empty()) stream_.add(web::chip_message(events));
}

void WebBackend::add_frame(const Machine& m, std::chrono::steady_clock::time_point now) {
  if (!greeted_) {
    greeted_ = true;
    stream_.add(web::hello_message());
  }
  if (scene_) stream_.add(web::scene_message(*std::exchange(scene_, std::nullopt)));
  // The tune's events up to now go first: the page plays them by their own times.
  add_tune(now);
  if (m.generation != shown_generation_) {
    shown_generation_ = m.generation;
    const auto frame = static_cast<std::uint32_t>(clock_us_ * 1000 / frame_period_ns);
    const std::vector<std::uint8_t> message = web::frame_message(m, frame, shown_);
    if (!message.empty()) stream_.add(message);
  }
  // What the stream holds must go frame_hold after the first of it, and the very first
  // at once: the page's clock starts at it.
  if (stream_.pending() && !send_by_)
    send_by_ = now + (delivered_ ? frame_hold : frame_hold.zero());
}

bool WebBackend::deliver() {
  if (gone_) return false;
  if (stream_.pending() && !link_.send(stream_.flush())) gone_ = true;
  send_by_.reset();
  delivered_ = true;
  return !gone_;
}

bool WebBackend::deliver_by(std::chrono::steady_clock::time_point t) {
  if (send_by_ && *send_by_ <= t) return deliver();
  return !gone_;
}

void WebBackend::present(const Machine& m) {
  service_signals();
  show(m);
}

void WebBackend::show(const Machine& m) {
  if (gone_) throw ended_by(RunEnd::hang_up);
  // A frame bears the session's time, read now. The tune and what waits to be sent go by
  // the real time last read: the show reads the clock all the time, and may show its screen
  // many times a retrace with nothing new.
  if (m.generation != shown_generation_) now_us();
  const auto now = epoch_ + std::chrono::microseconds(real_seen_us_);
  add_frame(m, now);
  if (!deliver_by(now)) throw ended_by(RunEnd::hang_up);
}

void WebBackend::give_back(const Machine& m) {
  // On the way out a page that has gone only means there is nothing left to show it.
  if (!gone_) add_frame(m, std::chrono::steady_clock::now());
  if (deliver()) link_.close(close_normal);
  gone_ = true;
}

void WebBackend::take(Machine& m, const std::vector<std::uint8_t>& message) {
  const web::PageInput in = web::decode_page_message(message);
  if (!in.ok) {
    // A page that speaks no protocol of ours is not one of our pages: its visitor is gone.
    link_.close(close_protocol_error);
    gone_ = true;
    throw ended_by(RunEnd::hang_up);
  }
  m.keys.insert(m.keys.end(), in.keys.begin(), in.keys.end());
  last_input_us_ = now_us();
  // The show takes a key in real time, not ahead of it: what it does about the key (a fade
  // of the tune, whose clock is the real one, among it) comes at the moment the key is read.
  if (clock_us_ > real_us())
    std::this_thread::sleep_for(std::chrono::microseconds(clock_us_ - real_us()));
}

web::Link::Event WebBackend::sleep_until(std::int64_t until_us,
                                         std::vector<std::uint8_t>& message) {
  const std::int64_t wait_us = std::clamp<std::int64_t>(until_us - real_us(), 0, longest_wait_us);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(wait_us);
  // The wait also ends when the page is about to run out of the tune, which is then told
  // further, and goes on once that is sent. What the stream holds goes before the session
  // sleeps. With no tune playing, nothing wakes.
  for (;;) {
    auto wake = deadline;
    if (tune_told_) wake = std::min(wake, *tune_told_ - tune_told_least);
    if (!deliver()) throw ended_by(RunEnd::hang_up);
    const web::Link::Event event = link_.wait(wake, message);
    const auto now = std::chrono::steady_clock::now();
    if (event != web::Link::Event::timeout || now >= deadline) return event;
    add_tune(now);
  }
}

void WebBackend::wait_input(Machine& m, std::int64_t deadline_us) {
  // The signals were taken as the show presented its screen, or are at the end of a sleep.
  show(m);
  std::int64_t until = deadline_us;
  if (idle_us_) until = std::min(until, last_input_us_ + *idle_us_);
  std::vector<std::uint8_t> message;
  web::Link::Event event;
  // The show may look at the clock many times a retrace: a wait that needs no sleep reads
  // no clock, going by the real time that the screen was shown at.
  const bool sleeps = until > real_seen_us_ + std::chrono::microseconds(run_ahead).count();
  if (sleeps) {
    event = sleep_until(until, message);
  } else {
    // Only what the page has sent already is read; otherwise the wait is over.
    event = link_.poll(message);
    if (event == web::Link::Event::timeout) clock_us_ = std::max(clock_us_, until);
  }
  switch (event) {
    case web::Link::Event::message:
      take(m, message);
      break;
    case web::Link::Event::closed:
      gone_ = true;
      throw ended_by(RunEnd::hang_up);
    case web::Link::Event::woken:
    case web::Link::Event::timeout:
      break;
  }
  if (sleeps) service_signals();
  if (idle_us_ && (sleeps ? now_us() : clock_us_) - last_input_us_ >= *idle_us_)
    throw ended_by(RunEnd::idle);
}
