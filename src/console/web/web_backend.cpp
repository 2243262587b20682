// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/web_backend.h"

#include <csignal>
#include <cstdlib>

#include "console/machine.h"
#include "console/retrace.h"

namespace {

// How the run ended, for the sysop's log line written on the way out.
RunEnd ended = RunEnd::done;
int ending_signal = 0;

// The WebSocket close codes the session ends with.
constexpr std::uint16_t close_normal = 1000;
constexpr std::uint16_t close_protocol_error = 1002;

}  // namespace

WebBackend::WebBackend(web::Link& link, std::optional<std::int64_t> idle_us)
    : link_(link), idle_us_(idle_us) {}

RunEnd WebBackend::run_end(int& signal) {
  signal = ending_signal;
  return ended;
}

void WebBackend::end_run(RunEnd why, int signal) {
  ended = why;
  ending_signal = signal;
  std::exit(128 + (why == RunEnd::signal ? signal : SIGHUP));
}

std::int64_t WebBackend::now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               epoch_)
      .count();
}

void WebBackend::carry_tune(web::Outbox& tune) {
  tune_ = &tune;
  link_.wake_on(tune.wake_fd());
}

bool WebBackend::send_tune() {
  if (tune_ == nullptr || !greeted_) return true;
  const std::vector<std::uint8_t> events = tune_->take();
  if (events.empty()) return true;
  return link_.send(web::chip_message(events));
}

bool WebBackend::send_frame(const Machine& m) {
  if (!greeted_) {
    greeted_ = true;
    if (!link_.send(web::hello_message())) return false;
  }
  // The tune's events up to now go first: the page plays them by their own times.
  if (!send_tune()) return false;
  if (m.generation == shown_generation_) return true;
  shown_generation_ = m.generation;
  const auto frame = static_cast<std::uint32_t>(now_us() * 1000 / frame_period_ns);
  const std::vector<std::uint8_t> message = web::frame_message(m, frame, shown_);
  return message.empty() || link_.send(message);
}

void WebBackend::present(const Machine& m) {
  if (!send_frame(m)) end_run(RunEnd::hang_up);
}

void WebBackend::give_back(const Machine& m) {
  if (ended != RunEnd::done) return;  // the page is gone, or the server ended the session
  // On the way out a page that has gone only means there is nothing left to show it.
  if (send_frame(m)) link_.close(close_normal);
}

void WebBackend::take(Machine& m, const std::vector<std::uint8_t>& message) {
  const web::PageInput in = web::decode_page_message(message);
  if (!in.ok) {
    // A page that speaks no protocol of ours is not one of our pages: its visitor is gone.
    link_.close(close_protocol_error);
    end_run(RunEnd::hang_up);
  }
  if (in.keys.empty()) return;
  m.keys.insert(m.keys.end(), in.keys.begin(), in.keys.end());
  last_input_us_ = now_us();
}

void WebBackend::wait_input(Machine& m, std::int64_t deadline_us) {
  present(m);
  std::int64_t until = deadline_us;
  if (idle_us_) until = std::min(until, last_input_us_ + *idle_us_);
  const std::int64_t now = now_us();
  // Far deadlines (a wait for a key) are capped, so that the clock's sum cannot overflow.
  const std::int64_t wait_us = std::clamp<std::int64_t>(until - now, 0, 24LL * 3600 * 1'000'000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(wait_us);
  std::vector<std::uint8_t> message;
  int signal = 0;
  web::Link::Event event;
  // The tune's events go out as they come, and the wait goes on.
  while ((event = link_.wait(deadline, message, signal)) == web::Link::Event::wake) {
    if (!send_tune()) end_run(RunEnd::hang_up);
  }
  switch (event) {
    case web::Link::Event::message:
      take(m, message);
      break;
    case web::Link::Event::closed:
      end_run(RunEnd::hang_up);
    case web::Link::Event::signal:
      // The server ends its sessions with SIGHUP, as a board hangs up on a node.
      if (signal == SIGHUP) end_run(RunEnd::hang_up);
      end_run(RunEnd::signal, signal);
    case web::Link::Event::wake:
    case web::Link::Event::timeout:
      break;
  }
  if (idle_us_ && now_us() - last_input_us_ >= *idle_us_) end_run(RunEnd::idle);
}
