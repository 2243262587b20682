// SPDX-License-Identifier: GPL-2.0-or-later
// What the command line decided about the web server (--serve and its options).
#pragma once

#include <string>
#include <vector>

// The most sessions a server runs at once, unless --max-sessions says otherwise.
inline constexpr int default_max_sessions = 64;
// How long a visitor may sit without a key, unless --idle says otherwise.
inline constexpr double serve_idle_minutes = 10;

struct ServeSettings {
  std::string address{"127.0.0.1"};  // where to listen: an IPv4 or IPv6 address
  unsigned port{0};                  // 0: no server
  int max_sessions{default_max_sessions};
  // Origins (scheme://host[:port]) besides the page's own whose pages may start sessions.
  std::vector<std::string> allowed_origins{};
  // The visitor's address is the last one X-Forwarded-For names, as a proxy in front sets it.
  bool trust_proxy{false};
};
