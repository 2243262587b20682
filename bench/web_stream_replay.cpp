// SPDX-License-Identifier: GPL-2.0-or-later
// web_stream_replay: a recorded web session sent again to one visitor, in one of two ways,
// so that the bytes each costs on the wire can be set side by side (bench/web_stream.js):
//
//   page-stream          as the session sends it: each delivery the session made (its
//                        messages, each with its length) through one PageStream, up to a
//                        flush, as one WebSocket message; no permessage-deflate
//   permessage-deflate   each of the protocol's messages a WebSocket message of its own,
//                        compressed by Beast's permessage-deflate (context takeover, the
//                        stream's level, memory and 32 KB window) where the visitor offers it
//
// The recording holds the session's deliveries in order: per delivery a u32 count of its
// messages, then per message a u32 length and its bytes (little-endian). The replay listens
// on loopback, writes its port to PORT_FILE, takes one visitor, sends every delivery, closes
// (1000) and waits for the close to be answered. It prints, tab-separated, the CPU time it
// spent compressing and writing the session in microseconds and whether permessage-deflate
// was taken.
//
//   web_stream_replay RECORDING page-stream|permessage-deflate PORT_FILE
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/web/page_stream.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using Bytes = std::vector<std::uint8_t>;
using Delivery = std::vector<Bytes>;

std::uint32_t u32_at(const Bytes& b, std::size_t at) {
  if (b.size() < at + 4) throw std::runtime_error("the recording ends inside a length");
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::vector<Delivery> read_recording(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.eof() && in.fail()) throw std::runtime_error(std::string("cannot read ") + path);
  std::vector<Delivery> deliveries;
  for (std::size_t at = 0; at < b.size();) {
    Delivery d(u32_at(b, at));
    at += 4;
    for (Bytes& m : d) {
      const std::uint32_t n = u32_at(b, at);
      at += 4;
      if (b.size() - at < n) throw std::runtime_error("the recording ends inside a message");
      m.assign(b.begin() + at, b.begin() + at + n);
      at += n;
    }
    deliveries.push_back(std::move(d));
  }
  return deliveries;
}

double thread_cpu_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

void send(websocket::stream<tcp::socket>& ws, const Bytes& bytes) {
  ws.write(asio::buffer(bytes.data(), bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: web_stream_replay RECORDING page-stream|permessage-deflate PORT_FILE\n";
    return 2;
  }
  const std::string mode = argv[2];
  const bool deflate = mode == "permessage-deflate";
  if (!deflate && mode != "page-stream") {
    std::cerr << "web_stream_replay: no way of sending called " << mode << "\n";
    return 2;
  }
  try {
    const std::vector<Delivery> deliveries = read_recording(argv[1]);
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::ofstream(argv[3]) << acceptor.local_endpoint().port() << "\n";
    tcp::socket socket = acceptor.accept();
    const int one = 1;
    setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    beast::flat_buffer buffer;
    beast::http::request<beast::http::string_body> request;
    beast::http::read(socket, buffer, request);
    websocket::stream<tcp::socket> ws(std::move(socket));
    ws.binary(true);
    if (deflate) {
      websocket::permessage_deflate pmd;
      pmd.server_enable = true;
      pmd.compLevel = 9;
      pmd.memLevel = 9;
      ws.set_option(pmd);
    }
    bool offered = false;
    ws.set_option(websocket::stream_base::decorator([&](websocket::response_type& r) {
      offered = r[beast::http::field::sec_websocket_extensions].find("permessage-deflate") !=
                beast::string_view::npos;
    }));
    ws.accept(request);

    const double start = thread_cpu_us();
    web::PageStream stream;
    for (const Delivery& d : deliveries) {
      if (deflate) {
        for (const Bytes& m : d) send(ws, m);
      } else {
        for (const Bytes& m : d) stream.add(m);
        send(ws, stream.flush());
      }
    }
    const double cpu_us = thread_cpu_us() - start;

    ws.close(websocket::close_code::normal);
    beast::flat_buffer rest;
    beast::error_code ec;
    while (!ec) ws.read(rest, ec);  // until the visitor's close answers ours
    std::printf("%.0f\t%s\n", cpu_us, offered ? "permessage-deflate" : "none");
  } catch (const std::exception& e) {
    std::cerr << "web_stream_replay: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
