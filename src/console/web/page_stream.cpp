// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/page_stream.h"

#include <algorithm>
#include <array>
#include <new>

#include "bytes/varint.h"

namespace web {
namespace {

// A session's whole stream is a few tens of kilobytes, sent over minutes: the most thorough
// compression costs next to nothing, and the 32 KB window reaches back over several screens.
constexpr int level = 9;
constexpr int window_bits = -15;  // raw deflate: no zlib header or checksum
constexpr int memory_level = 9;
constexpr std::array<std::uint8_t, 4> sync_marker{0x00, 0x00, 0xFF, 0xFF};

}  // namespace

PageStream::PageStream() {
  if (deflateInit2(&zs_, level, Z_DEFLATED, window_bits, memory_level, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
}

PageStream::~PageStream() {
  deflateEnd(&zs_);
}

void PageStream::deflate_input(std::span<const std::uint8_t> bytes, int flush_mode) {
  zs_.next_in = const_cast<Bytef*>(bytes.data());
  zs_.avail_in = static_cast<uInt>(bytes.size());
  std::array<std::uint8_t, 4096> chunk;
  do {
    zs_.next_out = chunk.data();
    zs_.avail_out = chunk.size();
    deflate(&zs_, flush_mode);  // cannot fail: the stream is sound and has room to write
    out_.insert(out_.end(), chunk.data(), chunk.data() + (chunk.size() - zs_.avail_out));
  } while (zs_.avail_in > 0 || zs_.avail_out == 0);
}

void PageStream::add(std::span<const std::uint8_t> message) {
  // The length as the varint the chip's records count their samples with.
  std::vector<std::uint8_t> length;
  bytes::put_varint(length, message.size());
  deflate_input(length, Z_NO_FLUSH);
  deflate_input(message, Z_NO_FLUSH);
  pending_ = true;
}

std::vector<std::uint8_t> PageStream::flush() {
  deflate_input({}, Z_SYNC_FLUSH);
  std::vector<std::uint8_t> bytes = std::move(out_);
  out_.clear();
  if (bytes.size() >= sync_marker.size() &&
      std::equal(sync_marker.begin(), sync_marker.end(), bytes.end() - sync_marker.size()))
    bytes.resize(bytes.size() - sync_marker.size());
  pending_ = false;
  return bytes;
}

}  // namespace web
