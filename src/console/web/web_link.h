// SPDX-License-Identifier: GPL-2.0-or-later
// A web session's one connection: the visitor's WebSocket, taken over from the server with
// its upgrade request already read.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "result/result.h"

namespace web {

using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;

class Link {
 public:
  using Clock = std::chrono::steady_clock;

  // Completes the WebSocket handshake on the connected socket `fd` (which the link then
  // owns) for `request`. Answers why not when the handshake fails.
  static Result<std::unique_ptr<Link>> accept(int fd, const UpgradeRequest& request);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Sends one binary message; false once the visitor is gone.
  bool send(std::span<const std::uint8_t> message);

  enum class Event { message, timeout, closed, woken };
  // Waits until a message from the page arrives (in `message`), the page goes away, wake()
  // is called, or `deadline` passes.
  Event wait(Clock::time_point deadline, std::vector<std::uint8_t>& message);
  // What has happened already, without waiting: timeout when nothing has.
  Event poll(std::vector<std::uint8_t>& message);
  // Ends a wait early; safe to call from any thread.
  void wake();

  // Ends the connection with a close frame of `code` (a WebSocket close code), waiting
  // a short while for the page to answer it.
  void close(std::uint16_t code);

 private:
  Link();
  void read_next();
  // Runs the handlers that are ready, waiting for one until `deadline`.
  void run_until(Clock::time_point deadline);

  boost::asio::io_context io_{1};
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
  boost::asio::steady_timer wait_timer_{io_};  // ends a long wait
  boost::beast::flat_buffer in_{};
  bool reading_{false};
  bool open_{true};
  std::vector<std::vector<std::uint8_t>> arrived_{};
  std::atomic<bool> woken_{false};
};

}  // namespace web
