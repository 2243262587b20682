// SPDX-License-Identifier: GPL-2.0-or-later
// What a session sends its page, as one compressed stream (web/PROTOCOL.md): every message,
// its length before it, goes into one raw deflate stream that lives as long as the session,
// and each WebSocket message is that stream's bytes up to a flush. A frame compresses
// against every frame before it: the same few cells, colours and headers again and again.
// WebSocket's own permessage-deflate could do the same with context takeover, but Beast's
// ends every message with a full flush, which forgets all that came before whatever was
// negotiated: the shortest session then costs about twice the bytes (bench/web_stream.js).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <span>
#include <vector>

namespace web {

class PageStream {
 public:
  PageStream();
  ~PageStream();
  PageStream(const PageStream&) = delete;
  PageStream& operator=(const PageStream&) = delete;

  // Adds one message to what the next flush sends.
  void add(std::span<const std::uint8_t> message);
  // Whether anything was added since the last flush.
  bool pending() const { return pending_; }
  // The stream's bytes for everything added since the last flush, up to a point from which
  // the page can read all of it: a sync flush, without the 00 00 FF FF that ends every such
  // flush (the page puts it back, as permessage-deflate does).
  std::vector<std::uint8_t> flush();

 private:
  void deflate_input(std::span<const std::uint8_t> bytes, int flush_mode);

  z_stream zs_{};
  std::vector<std::uint8_t> out_;
  bool pending_{false};
};

}  // namespace web
