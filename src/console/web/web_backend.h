// SPDX-License-Identifier: GPL-2.0-or-later
// The console shown on a web page: each presented frame goes to the page as what changed
// (cells, DAC entries, cursor), which the page draws with the window's own VGA picture code;
// the page's keys come back as the PC's BIOS codes.
//
// The visitor closing the page, or his network going, is a hang-up; SIGHUP (the server's
// way of ending its sessions) is one too.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "console/backend.h"
#include "console/run_end.h"
#include "console/web/web_frame.h"
#include "console/web/web_link.h"
#include "console/web/web_outbox.h"
#include "console/web/web_protocol.h"

class WebBackend final : public Backend {
 public:
  // `idle_us`: no key for this long ends the run; nothing: no limit.
  WebBackend(web::Link& link, std::optional<std::int64_t> idle_us);

  std::int64_t now_us() override;
  void present(const Machine& m) override;
  void wait_input(Machine& m, std::int64_t deadline_us) override;
  void beep() override {}

  // From now on the page also gets what `tune` holds (the FM chip's events, made on the
  // tick's thread): as soon as it is there, and before every frame.
  void carry_tune(web::Outbox& tune);

  // Sends what the page does not show yet, and closes the connection as a finished show does.
  void give_back(const Machine& m);

  // How the run is ending (RunEnd::done while nothing from outside has ended it), and for
  // RunEnd::signal the signal.
  static RunEnd run_end(int& signal);

 private:
  // The run ends, once everything the process set up has been given back.
  [[noreturn]] void end_run(RunEnd why, int signal = 0);
  // Sends the hello (once) and what changed; false once the page is gone.
  bool send_frame(const Machine& m);
  // Sends the tune's events that wait (after the hello, once); false once the page is gone.
  bool send_tune();
  void take(Machine& m, const std::vector<std::uint8_t>& message);

  web::Link& link_;
  web::Outbox* tune_{nullptr};
  std::optional<std::int64_t> idle_us_;
  std::chrono::steady_clock::time_point epoch_{std::chrono::steady_clock::now()};
  web::Shown shown_{};
  std::uint64_t shown_generation_{~0ull};
  std::int64_t last_input_us_{0};
  bool greeted_{false};
};
