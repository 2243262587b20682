// SPDX-License-Identifier: GPL-2.0-or-later
// The address a web visitor's log line gives.
#pragma once

#include <string>
#include <string_view>

// `peer`, the connection's far end; or, when the proxy in front is trusted, the last address
// its X-Forwarded-For names (the one the proxy itself added), where that is an address.
std::string visitor_address(const std::string& peer, std::string_view forwarded_for,
                            bool trust_proxy);
