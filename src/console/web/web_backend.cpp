// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/web_backend.h"

#include <algorithm>

#include "console/machine.h"
#include "console/retrace.h"
#include "console/run_signals.h"
#include "console/web/page_latency.h"
#include "hsc/hscplayer.h"
#include "hsc/tick_clock.h"

namespace {

// The WebSocket close codes the session ends with.
constexpr std::uint16_t close_normal = 1000;
constexpr std::uint16_t close_protocol_error = 1002;
// Far deadlines (a wait for a key) are capped, so that the clock's sum cannot overflow.
constexpr std::int64_t longest_wait_us = 24LL * 3600 * 1'000'000;
// How long a tick's events wait, while the show waits, for the next tick's: one tick.
constexpr auto tune_hold = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
    std::chrono::duration<double>(1.0 / hsc::tick_hz));
// Held events must still reach the page before it plays them.
static_assert(tune_hold < web::page_latency);

}  // namespace

WebBackend::WebBackend(web::Link& link) : link_(link) {
  run_signals::set_wake(&WebBackend::wake, this);
  // The page plays the tune on a chip of its own, from the card's events.
  hsc::listen_to_card(&tune_);
}

WebBackend::~WebBackend() {
  hsc::listen_to_card(nullptr);
  run_signals::set_wake(nullptr, nullptr);
}

void WebBackend::wake(void* self) {
  static_cast<WebBackend*>(self)->link_.wake();
}

void WebBackend::service_signals() {
  // A session has no terminal of its own: only the signals that end the run matter.
  run_signals::take();
  if (const int sig = run_signals::ending()) throw ended_by_signal(sig);
}

std::int64_t WebBackend::now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               epoch_)
      .count();
}

// The show asks the player nothing while it waits, so the session runs the tune's due ticks
// itself whenever it sends or waits; their events go with the next delivery.
void WebBackend::add_tune() {
  tune_due_ = hsc::run_unheard_ticks();
  if (!greeted_) return;
  const std::vector<std::uint8_t> events = tune_.take();
  if (!events.empty()) stream_.add(web::chip_message(events));
}

bool WebBackend::deliver() {
  if (gone_) return false;
  if (stream_.pending() && !link_.send(stream_.flush())) gone_ = true;
  return !gone_;
}

bool WebBackend::send_frame(const Machine& m) {
  if (gone_) return false;
  if (!greeted_) {
    greeted_ = true;
    stream_.add(web::hello_message());
  }
  // The tune's events up to now go first: the page plays them by their own times.
  add_tune();
  if (m.generation != shown_generation_) {
    shown_generation_ = m.generation;
    const auto frame = static_cast<std::uint32_t>(now_us() * 1000 / frame_period_ns);
    const std::vector<std::uint8_t> message = web::frame_message(m, frame, shown_);
    if (!message.empty()) stream_.add(message);
  }
  return deliver();
}

void WebBackend::present(const Machine& m) {
  service_signals();
  if (!send_frame(m)) throw ended_by(RunEnd::hang_up);
}

void WebBackend::give_back(const Machine& m) {
  // On the way out a page that has gone only means there is nothing left to show it.
  if (send_frame(m)) link_.close(close_normal);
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
}

void WebBackend::wait_input(Machine& m, std::int64_t deadline_us) {
  present(m);
  std::int64_t until = deadline_us;
  if (idle_us_) until = std::min(until, last_input_us_ + *idle_us_);
  const std::int64_t wait_us = std::clamp<std::int64_t>(until - now_us(), 0, longest_wait_us);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(wait_us);
  std::vector<std::uint8_t> message;
  web::Link::Event event;
  // The wait also ends when the tune's tick after next falls due, and goes on once both
  // have run and their events are sent: the next tick's events go with the next frame or
  // with the tick after, whichever comes first. The page plays them page_latency after
  // their time, so holding them one tick (55 ms) leaves the rest to the network, and the session
  // wakes half as often and sends half the messages, each a WebSocket header and a flush.
  // With no tune playing, nothing wakes.
  while ((event = link_.wait(tune_due_ ? std::min(deadline, *tune_due_ + tune_hold) : deadline,
                             message)) == web::Link::Event::timeout &&
         std::chrono::steady_clock::now() < deadline) {
    add_tune();
    if (!deliver()) throw ended_by(RunEnd::hang_up);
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
  service_signals();
  if (idle_us_ && now_us() - last_input_us_ >= *idle_us_) throw ended_by(RunEnd::idle);
}
