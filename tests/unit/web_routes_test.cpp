// SPDX-License-Identifier: GPL-2.0-or-later
// What the server answers: the page and its assets, 404 for anything else, the session's
// upgrade only from the page's own origin (or one allowed) and only while a line is free.
#include <gtest/gtest.h>

#include <boost/beast/http/field.hpp>
#include <regex>
#include <string>

#include "serve/serve_routes.h"
#include "serve/visitor_address.h"
#include "serve/web_assets.h"

namespace {

namespace http = boost::beast::http;

// A null origin leaves the Origin header out altogether, which is how the "no origin" case differs
// from one naming a foreign site. With upgrade set, the request carries the headers of a WebSocket
// handshake; without it, the same target is a plain HTTP request.
HttpRequest request(http::verb verb, const char* target, const char* origin = nullptr,
                    bool upgrade = false) {
  // Beast writes the HTTP version as major times ten plus minor, so 11 is HTTP/1.1.
  HttpRequest r{verb, target, 11};
  // The session cases measure their Origin against this host and port: 8080 matches and 8081 is
  // refused, so a change here must be carried into their origins.
  r.set(http::field::host, "kyx.example:8080");
  if (origin) r.set(http::field::origin, origin);
  if (upgrade) {
    r.set(http::field::connection, "Upgrade");
    r.set(http::field::upgrade, "websocket");
    r.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    r.set(http::field::sec_websocket_version, "13");
  }
  return r;
}

TEST(WebRoutes, AnswersEachRequest) {
  // RouteState takes this list by address, so it is a named local that outlives every call in the
  // loop.
  const std::vector<std::string> allowed{"https://friends.example"};
  struct Case {
    const char* name;
    HttpRequest request;
    bool lines_free;
    http::status status;
    bool session;
  };
  // Neighbouring rows mostly differ in one thing, so a failure points to one rule. Both http and
  // https origins pass for the same host and port, the allowed origin passes though its host
  // differs, and "/?x=1" is not found although "/" is.
  const Case cases[] = {
      {"the page", request(http::verb::get, "/"), true, http::status::ok, false},
      {"the page, HEAD", request(http::verb::head, "/"), true, http::status::ok, false},
      {"the page, busy", request(http::verb::get, "/"), false, http::status::service_unavailable,
       false},
      {"the script", request(http::verb::get, "/kyx.js"), true, http::status::ok, false},
      {"the module", request(http::verb::get, "/vga.wasm"), true, http::status::ok, false},
      {"a file elsewhere", request(http::verb::get, "/../etc/passwd"), true,
       http::status::not_found, false},
      {"a query", request(http::verb::get, "/?x=1"), true, http::status::not_found, false},
      {"a POST", request(http::verb::post, "/"), true, http::status::method_not_allowed, false},
      {"the session, no upgrade", request(http::verb::get, "/session"), true,
       http::status::upgrade_required, false},
      {"the session", request(http::verb::get, "/session", "http://kyx.example:8080", true), true,
       http::status::switching_protocols, true},
      {"the session behind TLS",
       request(http::verb::get, "/session", "https://kyx.example:8080", true), true,
       http::status::switching_protocols, true},
      {"the session, allowed",
       request(http::verb::get, "/session", "https://friends.example", true), true,
       http::status::switching_protocols, true},
      {"the session, busy", request(http::verb::get, "/session", "http://kyx.example:8080", true),
       false, http::status::service_unavailable, false},
      {"another site", request(http::verb::get, "/session", "https://evil.example", true), true,
       http::status::forbidden, false},
      {"another port", request(http::verb::get, "/session", "http://kyx.example:8081", true), true,
       http::status::forbidden, false},
      {"no origin", request(http::verb::get, "/session", nullptr, true), true,
       http::status::forbidden, false},
  };
  for (const Case& c : cases) {
    const Answer a = route_request(c.request, RouteState{c.lines_free, &allowed});
    EXPECT_EQ(a.status, c.status) << c.name;
    // The status alone is not enough: the caller learns from this flag that a session is to begin,
    // and it must be set in just the rows that answer switching_protocols.
    EXPECT_EQ(a.start_session, c.session) << c.name;
  }
}

TEST(WebRoutes, ServesThePageWithItsType) {
  const Answer a = route_request(request(http::verb::get, "/"), RouteState{});
  EXPECT_EQ(a.content_type, "text/html; charset=utf-8");
  EXPECT_NE(a.body.find("kyx.js"), std::string_view::npos);
  EXPECT_EQ(route_request(request(http::verb::get, "/vga.wasm"), RouteState{}).content_type,
            "application/wasm");
  // The module starts with WebAssembly's magic number.
  EXPECT_EQ(find_web_asset("/vga.wasm")->bytes.substr(0, 4), std::string_view("\0asm", 4));
}

// Every script the page and its scripts name (an import, a module, a worklet) is served, as
// JavaScript: a browser runs no module that comes as anything else.
TEST(WebRoutes, ServesEveryScriptThePageLoadsAsJavaScript) {
  // Group 1 is the bare file name, without quotes or a leading "./": "./constants.js" in quotes
  // gives constants.js, requested below as /constants.js. A name with a directory or a hyphen does
  // not match.
  const std::regex named(R"re(["'](?:\./)?([A-Za-z_][A-Za-z0-9_]*\.js)["'])re");
  // Counts mentions, not distinct files. Without it the test would pass unnoticed if the pattern
  // matched nothing, since the checks inside the loop would never run.
  int scripts = 0;
  for (const WebAsset& asset : web_assets()) {
    if (!asset.path.ends_with(".html") && !asset.path.ends_with(".js")) continue;
    // The regex iterator works on std::string iterators and keeps pointing into the text, so this
    // copy must live as long as the inner loop.
    const std::string bytes(asset.bytes);
    for (std::sregex_iterator m(bytes.begin(), bytes.end(), named), end; m != end; ++m) {
      const std::string path = "/" + (*m)[1].str();
      const Answer a = route_request(request(http::verb::get, path.c_str()), RouteState{});
      EXPECT_EQ(a.status, http::status::ok) << path << ", named in " << asset.path;
      EXPECT_EQ(a.content_type, "text/javascript; charset=utf-8") << path;
      ++scripts;
    }
  }
  // The page's own script and what it imports, at least.
  EXPECT_GE(scripts, 3);
}

TEST(WebRoutes, VisitorAddress) {
  struct Case {
    const char* forwarded;
    bool trust;
    const char* address;
  };
  const Case cases[] = {
      {"203.0.113.7", false, "192.0.2.1"},
      {"203.0.113.7", true, "203.0.113.7"},
      {"198.51.100.9, 203.0.113.7", true, "203.0.113.7"},
      {"2001:db8::1", true, "2001:db8::1"},
      {"not an address", true, "192.0.2.1"},
      {"", true, "192.0.2.1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(visitor_address("192.0.2.1", c.forwarded, c.trust), c.address) << c.forwarded;
}

}  // namespace
