// SPDX-License-Identifier: GPL-2.0-or-later
// The card's events as a compact byte stream, for a chip that plays them elsewhere (the web
// page's, web/chip/chip_stream_player.c, reads it). A stream is a run of records:
//
//   record  = header payload
//   header  = varint(delta << 2 | kind)
//             delta: samples since the previous record (the first: since sample 0)
//   kind 0  = writes to registers 0x000-0x0FF: count n (1 byte, 1-255), then n pairs of
//             (register, value) bytes, all at the record's sample, in order
//   kind 1  = the same for registers 0x100-0x1FF (the pair holds the register's low byte)
//   kind 2  = the chip reset; no payload
//   kind 3  = the card's loudness from here on: 1 byte, 0-63
//   cut     = kind 0 with a count of 0, and no pairs: every record after sample S is void,
//             where S lies `delta` samples before the record before the cut (delta >= 1,
//             S >= 0); the records after the cut count their deltas from S
//   varint  = unsigned LEB128 (bytes/varint.h); at most 9 bytes
//
// A tick's writes all fall on one sample, so each tick costs one header and one count on
// top of two bytes per write. The tune can be told ahead (TuneForecast): a fade or a stop
// then cuts what was told after its own sample.
#pragma once

#include <cstdint>
#include <vector>

#include "hsc/chip_events.h"

namespace hsc {

// Encodes what it hears. The ticks and the takes run on one thread: whoever runs the ticks
// takes their bytes between them.
class ChipStreamEncoder : public ChipEventSink {
 public:
  void chip_reset(std::int64_t sample) override;
  void chip_write(std::int64_t sample, int reg, int value) override;
  void card_loudness(std::int64_t sample, int loudness_63rds) override;
  // A cut, when something was told after `sample`.
  void replace_after(std::int64_t sample) override;

  // The stream's bytes since the last take: whole records only, so that each take can go
  // out as a message of its own.
  std::vector<std::uint8_t> take();
  // Whether anything was encoded since the last take.
  bool pending() const { return !bytes_.empty(); }

 private:
  void begin_record(std::int64_t sample, int kind);
  void close_writes();

  std::vector<std::uint8_t> bytes_;
  std::int64_t last_sample_ = 0;
  // The write record still open for more writes at its sample: where its count byte is.
  bool writes_open_ = false;
  std::size_t count_at_ = 0;
  int open_bank_ = 0;
};

}  // namespace hsc
