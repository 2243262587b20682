// SPDX-License-Identifier: GPL-2.0-or-later
// The session's stream, read back as the page reads it: each WebSocket message inflated on
// one inflater that lives as long as the stream, the flush's last four bytes put back, and
// the messages it completes split off by their lengths.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "console/web/page_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PageReader {
 public:
  PageReader() { inflateInit2(&zs_, -15); }
  ~PageReader() { inflateEnd(&zs_); }
  // The messages one WebSocket message completes; fails the test where it does not inflate.
  std::vector<Bytes> take(Bytes chunk) {
    chunk.insert(chunk.end(), {0x00, 0x00, 0xFF, 0xFF});
    zs_.next_in = chunk.data();
    zs_.avail_in = static_cast<uInt>(chunk.size());
    std::uint8_t out[4096];
    do {
      zs_.next_out = out;
      zs_.avail_out = sizeof out;
      const int r = inflate(&zs_, Z_SYNC_FLUSH);
      EXPECT_TRUE(r == Z_OK || r == Z_BUF_ERROR) << r;
      said_.insert(said_.end(), out, out + (sizeof out - zs_.avail_out));
    } while (zs_.avail_in > 0 || zs_.avail_out == 0);
    std::vector<Bytes> messages;
    for (;;) {
      std::size_t at = 0, length = 0;
      for (int shift = 0; at < said_.size(); shift += 7) {
        const std::uint8_t b = said_[at++];
        length |= std::size_t{b & 0x7Fu} << shift;
        if (!(b & 0x80)) break;
      }
      if (at == 0 || (said_[at - 1] & 0x80) || said_.size() - at < length) break;
      messages.emplace_back(said_.begin() + at, said_.begin() + at + length);
      said_.erase(said_.begin(), said_.begin() + at + length);
    }
    return messages;
  }

 private:
  z_stream zs_{};
  Bytes said_;
};

Bytes message_of(std::size_t size, std::uint8_t seed) {
  Bytes m(size);
  for (std::size_t i = 0; i < size; ++i) m[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 13);
  return m;
}

// Messages of every length class (one byte of length and two), several to a flush, come
// back whole and in order, and no flush leaves its 00 00 FF FF on the wire.
TEST(PageStream, ThePageReadsBackEveryMessageInOrder) {
  const std::vector<std::vector<Bytes>> flushes = {
      {message_of(4, 1)},
      {message_of(127, 2), message_of(128, 3)},
      {message_of(5000, 4), message_of(1, 5), message_of(300, 6)},
  };
  web::PageStream stream;
  PageReader page;
  for (const std::vector<Bytes>& group : flushes) {
    EXPECT_FALSE(stream.pending());
    for (const Bytes& m : group) stream.add(m);
    EXPECT_TRUE(stream.pending());
    const Bytes chunk = stream.flush();
    ASSERT_GE(chunk.size(), 4u);
    EXPECT_NE(Bytes(chunk.end() - 4, chunk.end()), (Bytes{0x00, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(page.take(chunk), group);
  }
}

// The stream keeps what it said: a frame like one sent before costs a few bytes, where on
// its own it would cost nearly its whole length again.
TEST(PageStream, AMessageLikeAnEarlierOneCostsAFewBytes) {
  web::PageStream stream;
  PageReader page;
  const Bytes frame = message_of(600, 9);
  stream.add(frame);
  const Bytes first = stream.flush();
  stream.add(frame);
  const Bytes again = stream.flush();
  EXPECT_GT(first.size(), 300u);
  EXPECT_LT(again.size(), 16u);
  EXPECT_EQ(page.take(first), std::vector<Bytes>{frame});
  EXPECT_EQ(page.take(again), std::vector<Bytes>{frame});
}

}  // namespace
