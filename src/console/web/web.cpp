// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/web.h"

#include <cstdlib>

#include "console/console.h"
#include "console/web/web_backend.h"

namespace {

WebBackend* backend = nullptr;

void give_back_page() {
  if (backend) backend->give_back(console::machine());
}

}  // namespace

void open_web_console(web::Link& link, std::optional<std::int64_t> idle_ms) {
  std::optional<std::int64_t> idle_us;
  if (idle_ms) idle_us = *idle_ms * 1000;
  // The backend lives as long as the process; its end closes the page's connection.
  backend = new WebBackend(link, idle_us);
  std::atexit(give_back_page);
  console::attach(*backend);
}

void carry_tune_to_page(web::Outbox& tune) {
  if (backend) backend->carry_tune(tune);
}

RunEnd web_run_end(int& signal) {
  return WebBackend::run_end(signal);
}
