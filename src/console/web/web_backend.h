// SPDX-License-Identifier: GPL-2.0-or-later
// The console shown on a web page: each presented frame goes to the page as what changed
// (cells, DAC entries, cursor), which the page draws with the window's own VGA picture code;
// the page's keys come back as the PC's BIOS codes. The FM card's events go to the page too,
// which plays them on a chip of its own a fixed latency later: the tune plays unheard in the
// session, told ahead to the page a couple of seconds at a time, so that a session that
// waits sleeps.
//
// The visitor closing the page, or his network going, is a hang-up; so is SIGHUP, the
// server's way of ending its sessions. Every end is thrown as RunEnded from a wait.
#pragma once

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

  // Sends what the page does not show yet and closes the connection as a finished show
  // does; nothing when the page has gone.
  void give_back(const Machine& m);

 private:
  static void wake(void* self);
  void service_signals();
  // Sends the hello (once), the tune's events so far and what changed, in one message of
  // the stream; false once the page is gone.
  bool send_frame(const Machine& m);
  // Has the tune told ahead as far as it must be and adds its events (after the hello) to
  // the stream.
  void add_tune();
  // Sends what was added to the stream since the last delivery, as one message; false once
  // the page is gone.
  bool deliver();
  void take(Machine& m, const std::vector<std::uint8_t>& message);

  web::Link& link_;
  web::PageStream stream_{};
  std::optional<std::int64_t> idle_us_{};
  web::SessionTune tune_{[this] { return now_us(); }};
  // Until when the page has the tune; nothing while no tune plays unheard.
  std::optional<std::chrono::steady_clock::time_point> tune_told_{};
  std::chrono::steady_clock::time_point epoch_{std::chrono::steady_clock::now()};
  web::Shown shown_{};
  std::uint64_t shown_generation_{~0ull};
  std::int64_t last_input_us_{0};
  bool greeted_{false};
  bool gone_{false};  // the page has gone: nothing more can reach it
};
