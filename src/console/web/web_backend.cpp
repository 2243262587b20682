// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/web_backend.h"

#include <algorithm>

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

// The show asks the player nothing while it waits, so the session has the tune told ahead
// whenever it sends or waits (and what a change of the tune voided told again); the events
// go with the next delivery.
void WebBackend::add_tune() {
  const auto now = std::chrono::steady_clock::now();
  tune_told_ = hsc::tell_unheard_ahead(now + tune_told_least, now + tune_told_most);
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
  // The wait also ends when the page is about to run out of the tune, which is then told
  // further, and goes on once that is sent. With no tune playing, nothing wakes.
  while (
      (event = link_.wait(tune_told_ ? std::min(deadline, *tune_told_ - tune_told_least) : deadline,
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
