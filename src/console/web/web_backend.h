// SPDX-License-Identifier: GPL-2.0-or-later
// The console shown on a web page: each presented frame goes to the page as what changed
// (cells, DAC entries, cursor), which the page draws with the window's own VGA picture code;
// the page's keys come back as the PC's BIOS codes. The FM card's events go to the page too,
// which plays them on a chip of its own a fixed latency later: the tune plays unheard in the
// session, told ahead to the page a couple of seconds at a time, so that a session that
// waits sleeps. The page shows every frame at the time it bears, so the session's clock may
// run a little ahead of the real one: where the show waits a moment (for a retrace), it goes
// on at once, and the frames it makes go several in one message before the session sleeps.
//
// The visitor closing the page, or his network going, is a hang-up; so is SIGHUP, the
// server's way of ending its sessions. Every end is thrown as RunEnded from a wait.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "console/backend.h"
#include "console/run_end.h"
#include "console/web/page_stream.h"
#include "console/web/web_frame.h"
#include "console/web/web_link.h"
#include "console/web/web_protocol.h"
#include "console/web/web_tune.h"

class WebBackend final : public Backend {
 public:
  explicit WebBackend(web::Link& link);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // No key for `idle_us` ends the run; nothing: no limit.
  void set_idle_limit(std::optional<std::int64_t> idle_us) { idle_us_ = idle_us; }

  std::int64_t now_us() override;
  void present(const Machine& m) override;
  void wait_input(Machine& m, std::int64_t deadline_us) override;
  void beep() override {}
  // The scene goes to the page with the next frame, before it.
  void scene(Scene s) override { scene_ = s; }

  // Sends what the page does not show yet and closes the connection as a finished show
  // does; nothing when the page has gone.
  void give_back(const Machine& m);

 private:
  static void wake(void* self);
  void service_signals();
  // Adds the hello (once), the tune's events so far and what changed to the stream, and
  // notes when they must go.
  void add_frame(const Machine& m, std::chrono::steady_clock::time_point now);
  // Has the tune told ahead as far as it must be and adds its events (after the hello) to
  // the stream.
  void add_tune(std::chrono::steady_clock::time_point now);
  // Sends what was added to the stream since the last delivery, as one message; false once
  // the page is gone.
  bool deliver();
  // Delivers what the stream holds if it must go by `t`; false once the page is gone.
  bool deliver_by(std::chrono::steady_clock::time_point t);
  void take(Machine& m, const std::vector<std::uint8_t>& message);
  // Sleeps until the session's time `until_us` or until the page says something, sending
  // what the stream holds first and telling the tune further as the page needs it.
  web::Link::Event sleep_until(std::int64_t until_us, std::vector<std::uint8_t>& message);
  // Microseconds since the session's start, by the real clock; its own clock (now_us) may
  // run ahead of it by a little, never behind.
  std::int64_t real_us();
  // Sends the hello (once), the tune's events so far and what changed, when they must go.
  void show(const Machine& m);

  web::Link& link_;
  web::PageStream stream_{};
  std::optional<std::int64_t> idle_us_{};
  // The tune keeps the real time: its unheard clock is the real one.
  web::SessionTune tune_{[this] { return real_us(); }};
  // Until when the page has the tune; nothing while no tune plays unheard.
  std::optional<std::chrono::steady_clock::time_point> tune_told_{};
  // When what the stream holds must go; nothing while it holds nothing.
  std::optional<std::chrono::steady_clock::time_point> send_by_{};
  std::chrono::steady_clock::time_point epoch_{std::chrono::steady_clock::now()};
  web::Shown shown_{};
  std::optional<Scene> scene_{};  // the scene the page has not been told yet
  std::uint64_t shown_generation_{~0ull};
  std::int64_t last_input_us_{0};
  std::int64_t clock_us_{0};      // the session's time, as far as the show has moved it
  std::int64_t real_seen_us_{0};  // the real time at its last reading
  std::optional<std::int64_t> coarse_step_us_;  // of the clock that bounds the real time cheaply
  bool greeted_{false};
  bool delivered_{false};
  bool gone_{false};  // the page has gone: nothing more can reach it
  // A signal came since the signals were last taken; at first, those from before the session.
  std::atomic<bool> signalled_{true};
};
