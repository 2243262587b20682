// SPDX-License-Identifier: GPL-2.0-or-later
#include "serve/serve.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "serve/serve_routes.h"
#include "serve/visitor_address.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;

constexpr int usage_status = 2;
constexpr int cannot_listen_status = 1;
// A request's headers must have come within this long; a request is at most this big.
constexpr auto header_time = std::chrono::seconds(10);
constexpr std::uint32_t request_limit_bytes = 8 * 1024;
// Connections still reading their request, beyond which new ones are dropped at once: what
// a flood of idle connections can hold of the server's descriptors.
constexpr int most_pending_connections = 512;
// A refusal for want of room says when to come back.
constexpr std::string_view retry_after_seconds = "10";
// Refused visits, for a server that has no line free or no room for one more request.
constexpr std::string_view busy_text = "All lines are busy. Please try again later.\n";
// How long sessions have to end once hung up on, before they are killed.
constexpr auto hang_up_grace = std::chrono::seconds(10);

class Server;

// One connection, from its accept to its answer or its session's start.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Server& server, tcp::socket socket);
  ~Connection();
  void start() { read(); }

 private:
  void read();
  void on_header(error_code ec, std::size_t head_bytes);
  void on_read(error_code ec);
  void answer(http::status status, std::string_view content_type, std::string_view body,
              bool keep_alive);

  Server& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_{request_limit_bytes};
  std::optional<http::request_parser<http::string_body>> parser_{};
  std::string address_{};
};

class Server {
 public:
  explicit Server(const ServeSettings& settings) : settings_(settings) {}

  int listen();
  // Serves until the end; in a session process, answers its visitor instead.
  Served run();

  bool lines_free() const { return static_cast<int>(children_.size()) < settings_.max_sessions; }
  const ServeSettings& settings() const { return settings_; }
  asio::io_context& io() { return io_; }
  int& pending() { return pending_; }
  // Starts the visitor's session in a process of its own, which takes over `socket`.
  void start_session(tcp::socket& socket, const HttpRequest& request, const std::string& address);

 private:
  void accept();
  void refuse_at_once(tcp::socket socket);
  void watch_signals();
  void reap();
  void hang_up_all();

  ServeSettings settings_;
  std::map<pid_t, std::string> children_{};
  int pending_{0};
  bool stopping_{false};
  std::optional<Visitor> visitor_{};  // set in a session process just forked
  asio::io_context io_{1};
  tcp::acceptor acceptor_{io_};
  asio::posix::stream_descriptor signals_{io_};
  signalfd_siginfo signal_info_{};
  asio::steady_timer grace_{io_};
};

Connection::Connection(Server& server, tcp::socket socket)
    : server_(server), stream_(std::move(socket)) {
  ++server_.pending();
  error_code ec;
  const tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
  if (!ec) address_ = peer.address().to_string();
}

Connection::~Connection() {
  --server_.pending();
}

void Connection::read() {
  parser_.emplace();
  parser_->header_limit(request_limit_bytes);
  parser_->body_limit(request_limit_bytes);
  stream_.expires_after(header_time);
  http::async_read_header(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](error_code ec, std::size_t n) { self->on_header(ec, n); });
}

// The parser's own limit lets a head of many short fields run past it; the bytes the head
// took, request line and blank line included, are what is held to the limit.
void Connection::on_header(error_code ec, std::size_t head_bytes) {
  if (!ec && head_bytes > request_limit_bytes) ec = http::error::header_limit;
  if (ec || parser_->is_done()) {
    on_read(ec);
    return;
  }
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](error_code ec, std::size_t) { self->on_read(ec); });
}

void Connection::on_read(error_code ec) {
  if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
      ec == asio::error::operation_aborted || ec == asio::error::connection_reset)
    return;  // gone, or too slow: dropped
  if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
    answer(http::status::request_header_fields_too_large, "text/plain", "Request too large.\n",
           false);
    return;
  }
  if (ec == http::error::body_limit) {
    answer(http::status::payload_too_large, "text/plain", "Request too large.\n", false);
    return;
  }
  if (ec) {
    answer(http::status::bad_request, "text/plain", "Bad request.\n", false);
    return;
  }
  const HttpRequest& request = parser_->get();
  RouteState state;
  state.lines_free = server_.lines_free();
  state.allowed_origins = &server_.settings().allowed_origins;
  const Answer a = route_request(request, state);
  if (a.start_session) {
    stream_.expires_never();
    const std::string address =
        visitor_address(address_, request["X-Forwarded-For"], server_.settings().trust_proxy);
    server_.start_session(stream_.socket(), request, address);
    return;
  }
  // After a refusal of the whole request or of the visit, the connection is not kept.
  answer(a.status, a.content_type, a.body,
         request.keep_alive() && a.status != http::status::service_unavailable &&
             a.status != http::status::bad_request);
}

void Connection::answer(http::status status, std::string_view content_type, std::string_view body,
                        bool keep_alive) {
  const bool head =
      parser_ && parser_->is_header_done() && parser_->get().method() == http::verb::head;
  auto response = std::make_shared<http::response<http::string_body>>(status, 11);
  response->set(http::field::server, "kyxapp");
  response->set(http::field::content_type, content_type);
  response->set(http::field::cache_control, "no-store");
  response->set("X-Content-Type-Options", "nosniff");
  if (status == http::status::service_unavailable)
    response->set(http::field::retry_after, retry_after_seconds);
  response->body() = std::string(body);
  response->prepare_payload();
  if (head) response->body().clear();  // the length stays that of the body not sent
  response->keep_alive(keep_alive);
  stream_.expires_after(header_time);
  http::async_write(stream_, *response,
                    [self = shared_from_this(), response, keep_alive](error_code ec, std::size_t) {
                      if (ec) return;
                      if (keep_alive) {
                        self->read();
                      } else {
                        error_code ignored;
                        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                      }
                    });
}

int Server::listen() {
  error_code ec;
  const asio::ip::address address = asio::ip::make_address(settings_.address, ec);
  if (ec) {
    std::fprintf(stderr, "kyxapp: cannot serve on '%s': not an IP address (see 'kyxapp --help')\n",
                 settings_.address.c_str());
    return usage_status;
  }
  const tcp::endpoint where(address, static_cast<unsigned short>(settings_.port));
  acceptor_.open(where.protocol(), ec);
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(where, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    std::fprintf(stderr, "kyxapp: cannot listen on %s port %u: %s\n", settings_.address.c_str(),
                 settings_.port, ec.message().c_str());
    return cannot_listen_status;
  }
  return 0;
}

Served Server::run() {
  // The server's signals come to its one wait, as the session's come to its receiver.
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGCHLD}) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  const int fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd < 0) {
    std::perror("kyxapp: cannot take signals");
    return {cannot_listen_status, {}};
  }
  signals_.assign(fd);
  watch_signals();
  accept();
  io_.run();
  if (visitor_) return {0, std::move(visitor_)};
  return {0, {}};
}

void Server::accept() {
  acceptor_.async_accept([this](error_code ec, tcp::socket socket) {
    if (stopping_) return;
    if (!ec && pending_ < most_pending_connections)
      std::make_shared<Connection>(*this, std::move(socket))->start();
    else if (!ec)
      refuse_at_once(std::move(socket));
    accept();
  });
}

// Beyond the cap no connection is kept to read its request: the answer goes out at once,
// without waiting, and the connection is closed. What the visitor has sent so far is read
// first, so that the close ends in a FIN, not in a reset that would throw the answer away
// at his end.
void Server::refuse_at_once(tcp::socket socket) {
  error_code ec;
  socket.non_blocking(true, ec);
  char sink[4096];
  for (std::size_t read = 0; !ec && read < 2 * request_limit_bytes;)
    read += socket.read_some(asio::buffer(sink), ec);
  static const std::string answer =
      "HTTP/1.1 503 Service Unavailable\r\nServer: kyxapp\r\nContent-Type: text/plain\r\n"
      "Cache-Control: no-store\r\nRetry-After: " +
      std::string(retry_after_seconds) +
      "\r\nConnection: close\r\nContent-Length: " + std::to_string(busy_text.size()) + "\r\n\r\n" +
      std::string(busy_text);
  socket.write_some(asio::buffer(answer), ec);
  socket.shutdown(tcp::socket::shutdown_send, ec);
  socket.close(ec);
}

void Server::watch_signals() {
  signals_.async_read_some(asio::buffer(&signal_info_, sizeof signal_info_),
                           [this](error_code ec, std::size_t) {
                             if (ec) return;
                             const int sig = static_cast<int>(signal_info_.ssi_signo);
                             if (sig == SIGCHLD) {
                               reap();
                             } else if (!stopping_) {
                               stopping_ = true;
                               error_code ignored;
                               acceptor_.close(ignored);
                               hang_up_all();
                             }
                             if (stopping_ && children_.empty()) {
                               io_.stop();
                               return;
                             }
                             watch_signals();
                           });
}

void Server::reap() {
  int status = 0;
  pid_t pid;
  while ((pid = waitpid(-1, &status, WNOHANG)) > 0) children_.erase(pid);
}

void Server::hang_up_all() {
  // Every session ends as when its visitor goes: answers kept, log lines written.
  for (const auto& [pid, address] : children_) kill(pid, SIGHUP);
  grace_.expires_after(hang_up_grace);
  grace_.async_wait([this](error_code ec) {
    if (ec) return;
    for (const auto& [pid, address] : children_) kill(pid, SIGKILL);
  });
  // Connections still reading their requests are dropped with the io_context's end.
}

void Server::start_session(tcp::socket& socket, const HttpRequest& request,
                           const std::string& address) {
  error_code ec;
  // Out of the reactor first: the child's copy must not stay registered in the parent's.
  const int fd = socket.release(ec);
  if (ec) return;
  const pid_t pid = fork();
  if (pid == 0) {
    // Nothing of the server's, or of another visitor's, stays open in the session. The
    // server's own objects are left as they are: its descriptors are closed, and tearing
    // them down would reach into the reactor the parent still uses.
    if (fd > 3) close_range(3, static_cast<unsigned>(fd - 1), 0);
    close_range(static_cast<unsigned>(fd + 1), ~0u, 0);
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    sigprocmask(SIG_UNBLOCK, &child, nullptr);
    visitor_ = Visitor{fd, request, address};
    stopping_ = true;
    io_.stop();
    return;
  }
  ::close(fd);
  if (pid > 0) children_.emplace(pid, address);
}

}  // namespace

Served serve(const ServeSettings& settings) {
  // A session process leaves the server behind untouched (see start_session), so the server
  // is never destroyed there: it ends with the process.
  auto* server = new Server(settings);
  if (const int refused = server->listen()) {
    delete server;
    return {refused, {}};
  }
  Served served = server->run();
  if (!served.visitor) delete server;
  return served;
}
