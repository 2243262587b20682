// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/web.h"

#include "console/console.h"
#include "console/web/web_backend.h"

namespace {

constexpr int no_session_status = 1;

class WebConsole final : public OpenConsole {
 public:
  explicit WebConsole(std::unique_ptr<web::Link> link)
      : link_(std::move(link)), backend_(std::make_unique<WebBackend>(*link_)) {
    console::attach(*backend_);
  }

  // The first limit is ignored. The idle one goes from milliseconds to microseconds (2000 becomes
  // 2,000,000), and none stays none.
  void limit(std::optional<std::int64_t>, std::optional<std::int64_t> idle_ms) override {
    std::optional<std::int64_t> idle_us;
    if (idle_ms) idle_us = *idle_ms * 1000;
    backend_->set_idle_limit(idle_us);
  }

  void give_back(const RunEnded&) override {
    backend_->give_back(console::machine());
    console::detach();
  }

 private:
  // Must stay declared before backend_, which keeps a reference to the link: members are destroyed
  // in reverse order, so the backend unhooks its signal wake-up while the link still exists.
  std::unique_ptr<web::Link> link_;
  std::unique_ptr<WebBackend> backend_;
};

}  // namespace

std::unique_ptr<OpenConsole> open_web_console(int fd, const web::UpgradeRequest& request) {
  Result<std::unique_ptr<web::Link>> link = web::Link::accept(fd, request);
  // Thrown before a WebConsole is built, so a failed handshake attaches no backend here.
  if (!link.ok()) throw refused(no_session_status);
  return std::make_unique<WebConsole>(std::move(link).value());
}
