// SPDX-License-Identifier: GPL-2.0-or-later
#include "serve/visitor_address.h"

#include <boost/asio/ip/address.hpp>

std::string visitor_address(const std::string& peer, std::string_view forwarded_for,
                            bool trust_proxy) {
  if (!trust_proxy) return peer;
  // Only the last entry is the proxy's own word: the ones before it came from the client.
  const std::size_t comma = forwarded_for.rfind(',');
  std::string_view last =
      comma == std::string_view::npos ? forwarded_for : forwarded_for.substr(comma + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  boost::system::error_code ec;
  const boost::asio::ip::address a = boost::asio::ip::make_address(std::string(last), ec);
  return ec ? peer : a.to_string();
}
