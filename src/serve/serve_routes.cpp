// SPDX-License-Identifier: GPL-2.0-or-later
#include "serve/serve_routes.h"

#include <algorithm>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "serve/web_assets.h"

namespace {

namespace http = boost::beast::http;

constexpr std::string_view busy_page =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<title>KyX Application Generator</title></head>\n"
    "<body style=\"background:#000;color:#aaa;font-family:monospace\">\n"
    "<p>All lines are busy. Please try again later.</p>\n</body></html>\n";

Answer text(http::status status, std::string_view body) {
  Answer a;
  a.status = status;
  a.body = body;
  return a;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

}  // namespace

bool origin_allowed(std::string_view origin, std::string_view host,
                    const std::vector<std::string>& allowed) {
  if (origin.empty()) return false;
  for (const std::string& o : allowed)
    if (ascii_iequal(origin, o)) return true;
  // The page's own origin: its scheme (plain, or TLS at a proxy in front) and the host the
  // browser asked for, port included.
  const std::size_t sep = origin.find("://");
  if (sep == std::string_view::npos || host.empty()) return false;
  const std::string_view scheme = origin.substr(0, sep);
  if (!ascii_iequal(scheme, "http") && !ascii_iequal(scheme, "https")) return false;
  return ascii_iequal(origin.substr(sep + 3), host);
}

Answer route_request(const HttpRequest& request, const RouteState& state) {
  const std::string_view target = request.target();
  const bool reads = request.method() == http::verb::get || request.method() == http::verb::head;
  // HTTP/1.1 names the host in every request; one that does not is malformed.
  if (request.version() >= 11 && request.find(http::field::host) == request.end())
    return text(http::status::bad_request, "Bad request.\n");

  if (target == session_path) {
    if (!boost::beast::websocket::is_upgrade(request))
      return text(http::status::upgrade_required, "This path is the page's WebSocket.\n");
    if (!origin_allowed(
            request[http::field::origin], request[http::field::host],
            state.allowed_origins ? *state.allowed_origins : std::vector<std::string>{}))
      return text(http::status::forbidden, "Sessions start from the show's own page.\n");
    if (!state.lines_free)
      return text(http::status::service_unavailable,
                  "All lines are busy. Please try again later.\n");
    Answer a;
    a.status = http::status::switching_protocols;
    a.start_session = true;
    return a;
  }

  // The page and its assets are the same whatever query follows them: a link that tags
  // where it came from still finds the page.
  const std::string_view path = target.substr(0, target.find('?'));
  const WebAsset* asset = find_web_asset(path == "/" ? "/index.html" : path);
  if (!asset) return text(http::status::not_found, "Not found.\n");
  if (!reads) return text(http::status::method_not_allowed, "Only GET and HEAD.\n");
  // The page opens a session at once: when none can start, the page itself says so.
  if (path == "/" && !state.lines_free) {
    Answer a = text(http::status::service_unavailable, busy_page);
    a.content_type = "text/html; charset=utf-8";
    return a;
  }
  Answer a;
  a.status = http::status::ok;
  a.content_type = asset->content_type;
  a.body = asset->bytes;
  return a;
}
