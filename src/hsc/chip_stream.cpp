// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/chip_stream.h"

#include <algorithm>
#include <utility>

#include "bytes/varint.h"

namespace hsc {

namespace {

enum class RecordKind : std::uint8_t { writes_low = 0, writes_high = 1, reset = 2, loudness = 3 };

constexpr int kind_bits = 2;
constexpr std::uint8_t max_writes_per_record = 255;

}  // namespace

// Time never runs backwards in the stream: an event before the last one (only a second
// start of the tune could make one) takes effect at once.
void ChipStreamEncoder::begin_record(std::int64_t sample, int kind) {
  const std::int64_t delta = std::max<std::int64_t>(0, sample - last_sample_);
  last_sample_ += delta;
  bytes::put_varint(bytes_,
                    static_cast<std::uint64_t>(delta) << kind_bits | static_cast<unsigned>(kind));
}

// Without this before a reset or loudness record, a later write at the same sample would join the
// record ahead of it.
void ChipStreamEncoder::close_writes() {
  writes_open_ = false;
}

void ChipStreamEncoder::chip_reset(std::int64_t sample) {
  close_writes();
  begin_record(sample, static_cast<int>(RecordKind::reset));
}

void ChipStreamEncoder::chip_write(std::int64_t sample, int reg, int value) {
  const int bank = (reg >> 8) & 1;
  // An earlier sample joins too, since begin_record would move it up to last_sample_ anyway. A
  // 256th write opens a new record with delta 0.
  const bool joins = writes_open_ && sample <= last_sample_ && bank == open_bank_ &&
                     bytes_[count_at_] < max_writes_per_record;
  if (joins) {
    ++bytes_[count_at_];
  } else {
    begin_record(sample,
                 static_cast<int>(bank == 0 ? RecordKind::writes_low : RecordKind::writes_high));
    // An index, not a pointer, since growing bytes_ may move its storage.
    count_at_ = bytes_.size();
    bytes_.push_back(1);
    writes_open_ = true;
    open_bank_ = bank;
  }
  bytes_.push_back(static_cast<std::uint8_t>(reg));
  bytes_.push_back(static_cast<std::uint8_t>(value));
}

void ChipStreamEncoder::card_loudness(std::int64_t sample, int loudness_63rds) {
  close_writes();
  begin_record(sample, static_cast<int>(RecordKind::loudness));
  bytes_.push_back(static_cast<std::uint8_t>(std::clamp(loudness_63rds, 0, 63)));
}

void ChipStreamEncoder::replace_after(std::int64_t sample) {
  sample = std::max<std::int64_t>(0, sample);
  // No record lies after it: there is nothing to take back.
  if (sample >= last_sample_) return;
  close_writes();
  bytes::put_varint(bytes_, static_cast<std::uint64_t>(last_sample_ - sample) << kind_bits |
                                static_cast<unsigned>(RecordKind::writes_low));
  bytes_.push_back(0);  // a count of no writes: the cut
  last_sample_ = sample;
}

std::vector<std::uint8_t> ChipStreamEncoder::take() {
  // Otherwise the next write could raise a count in the emptied bytes_. last_sample_ stays, so
  // deltas run on across takes.
  close_writes();
  return std::exchange(bytes_, {});
}

}  // namespace hsc
