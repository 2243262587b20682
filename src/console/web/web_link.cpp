// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/web_link.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "console/web/web_protocol.h"

namespace web {
namespace {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using boost::system::error_code;

// A visitor whose network is gone never says so: a write unacknowledged this long is a
// hang-up, and so is a handshake or a close that does not finish.
constexpr int unacknowledged_ms = 30'000;
constexpr auto handshake_time = std::chrono::seconds(10);
constexpr auto close_time = std::chrono::seconds(2);
constexpr auto quiet_time = std::chrono::seconds(60);
// The longest wait that io_context::run_one_until makes in one sleep.
constexpr auto longest_timed_run = std::chrono::seconds(1);

}  // namespace

Link::Link() : ws_(io_) {}

Link::~Link() = default;

Result<std::unique_ptr<Link>> Link::accept(int fd, const UpgradeRequest& request) {
  std::unique_ptr<Link> link(new Link());
  error_code ec;
  link->ws_.next_layer().assign(boost::asio::ip::tcp::v6(), fd, ec);
  if (ec) link->ws_.next_layer().assign(boost::asio::ip::tcp::v4(), fd, ec);
  if (ec) {
    ::close(fd);
    return failure(ec.message());
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledged_ms, sizeof unacknowledged_ms);

  websocket::stream<boost::asio::ip::tcp::socket>& ws = link->ws_;
  ws.binary(true);
  ws.read_message_max(max_page_message_bytes);
  // No permessage-deflate: what the session sends is one compressed stream already
  // (PageStream), and the page's keys are a few bytes.
  // A page whose network has gone says nothing: it is pinged when quiet, and one that does
  // not answer for a while has hung up.
  websocket::stream_base::timeout t{};
  t.handshake_timeout = handshake_time;
  t.idle_timeout = quiet_time;
  t.keep_alive_pings = true;
  ws.set_option(t);
  bool done = false;
  ws.async_accept(request, [&](error_code e) {
    ec = e;
    done = true;
  });
  while (!done && !link->io_.stopped()) link->io_.run_one();
  link->io_.restart();
  if (ec) return failure(ec.message());
  link->read_next();
  return link;
}

void Link::read_next() {
  if (reading_ || !open_) return;
  reading_ = true;
  ws_.async_read(in_, [this](error_code ec, std::size_t) {
    reading_ = false;
    if (ec) {
      open_ = false;
      return;
    }
    // A text message is no message of the protocol: it arrives empty, so it is malformed.
    if (ws_.got_text()) {
      arrived_.emplace_back();
    } else {
      const auto data = in_.cdata();
      const auto* p = static_cast<const std::uint8_t*>(data.data());
      arrived_.emplace_back(p, p + data.size());
    }
    in_.consume(in_.size());
  });
}

void Link::run_until(Clock::time_point deadline) {
  if (io_.stopped()) io_.restart();
  // Asio's own timed run wakes every second to look at the clock: a longer wait sleeps on a
  // timer of its own, which the handlers below take away again if anything else came first.
  if (deadline - Clock::now() > longest_timed_run) {
    wait_timer_.expires_at(deadline);
    wait_timer_.async_wait([](error_code) {});
    io_.run_one();
    wait_timer_.cancel();
  } else {
    io_.run_one_until(deadline);
  }
  // Whatever else is ready now is taken too, without waiting.
  while (io_.poll_one() > 0) {
  }
}

bool Link::send(std::span<const std::uint8_t> message) {
  if (!open_) return false;
  bool done = false;
  error_code ec;
  ws_.async_write(boost::asio::buffer(message.data(), message.size()),
                  [&](error_code e, std::size_t) {
                    ec = e;
                    done = true;
                  });
  while (!done) run_until(Clock::now() + std::chrono::seconds(1));
  if (ec) {
    open_ = false;
    return false;
  }
  return true;
}

void Link::wake() {
  woken_ = true;
  // A handler of nothing: run_one_until returns once it has run.
  boost::asio::post(io_, [] {});
}

Link::Event Link::poll(std::vector<std::uint8_t>& message) {
  if (woken_.exchange(false)) return Event::woken;
  if (!arrived_.empty()) {
    message = std::move(arrived_.front());
    arrived_.erase(arrived_.begin());
    read_next();
    return Event::message;
  }
  if (!open_) return Event::closed;
  read_next();
  return Event::timeout;
}

Link::Event Link::wait(Clock::time_point deadline, std::vector<std::uint8_t>& message) {
  for (;;) {
    const Event event = poll(message);
    if (event != Event::timeout || Clock::now() >= deadline) return event;
    run_until(deadline);
  }
}

void Link::close(std::uint16_t code) {
  if (!open_) return;
  bool done = false;
  ws_.async_close(websocket::close_reason(code), [&](error_code) { done = true; });
  const Clock::time_point give_up = Clock::now() + close_time;
  while (!done && Clock::now() < give_up) run_until(give_up);
  open_ = false;
}

}  // namespace web
