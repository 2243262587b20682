// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/serve_session.h"

#include <cstdio>

#include "app/answer_file.h"
#include "app/door.h"
#include "app/driver.h"
#include "app/serve_tune.h"
#include "console/console.h"
#include "console/web/web.h"
#include "hsc/audio_output.h"
#include "hsc/hscplayer.h"

namespace {
constexpr double ms_per_minute = 60'000;
constexpr int no_session_status = 1;
}  // namespace

int run_session(int fd, const web::UpgradeRequest& request, const std::string& address,
                const SessionSettings& settings) {
  std::string why;
  std::unique_ptr<web::Link> link = web::Link::accept(fd, request, why);
  if (!link) return no_session_status;
  // The tune plays on the session's chip unheard: the server's machine has no listener.
  hsc::mute_audio_output();
  // Visitors answer into the one directory: no file is ever replaced.
  set_answer_naming(AnswerNaming::first_free);
  // The log line is written after the page's connection has been closed.
  if (!settings.log.empty()) log_visit_at_exit(settings.log, address, web_run_end);
  std::optional<std::int64_t> idle_ms;
  if (settings.idle_minutes > 0)
    idle_ms = static_cast<std::int64_t>(settings.idle_minutes * ms_per_minute);
  // The link lives as long as the process: its end closes the connection.
  open_web_console(*link.release(), idle_ms);
  // The page plays the tune on a chip of its own, from the card's events in the session's
  // time. Like the link, they live as long as the process: the page's last frame, sent on
  // the way out, takes what the box still holds.
  auto* tune_box = new web::Outbox;
  auto* tune = new SessionTune(*tune_box, [] { return console::backend().now_us(); });
  carry_tune_to_page(*tune_box);
  listen_to_card(tune);
  runapplication();
}
