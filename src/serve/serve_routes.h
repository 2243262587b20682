// SPDX-License-Identifier: GPL-2.0-or-later
// What the web server answers a request: the page and its assets (all built into the
// program), a session for the one path that upgrades, or a refusal. A pure function of the
// request and the server's state, so that every answer can be tested without a socket.
#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string>
#include <string_view>
#include <vector>

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;

// The path the page's WebSocket upgrades on.
inline constexpr std::string_view session_path = "/session";

struct RouteState {
  bool lines_free{true};  // a session can start now
  const std::vector<std::string>* allowed_origins{nullptr};
};

struct Answer {
  boost::beast::http::status status{boost::beast::http::status::not_found};
  std::string_view content_type{"text/plain; charset=utf-8"};
  std::string_view body{};
  bool start_session{false};  // the request is an upgrade to run a session for
};

Answer route_request(const HttpRequest& request, const RouteState& state);

// Whether a WebSocket upgrade from a page of `origin` may start a session: the page's own
// host (as the request's Host names it), or an origin the server allows.
bool origin_allowed(std::string_view origin, std::string_view host,
                    const std::vector<std::string>& allowed);
