// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/serving.h"

#include <utility>

#include "console/web/web.h"
#include "serve/serve.h"

struct WebVisit {
  Visitor visitor;
};

Serving serve_visits(const ServeSettings& settings) {
  Served served = serve(settings);
  if (!served.visitor) return {served.status};
  // Copied out before the return statement moves the visitor into the shared WebVisit: braced
  // initializers run left to right, so by the third one the visitor's own address has been moved
  // from.
  std::string address = served.visitor->address;
  return {served.status, std::make_shared<const WebVisit>(WebVisit{std::move(*served.visitor)}),
          std::move(address)};
}

std::unique_ptr<OpenConsole> open_visit_console(const WebVisit& visit) {
  return open_web_console(visit.visitor.fd, visit.visitor.request);
}
