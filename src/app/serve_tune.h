// SPDX-License-Identifier: GPL-2.0-or-later
// A web session's tune for its page: what the FM card does, in the session's own time
// (samples at the card's rate since the session's clock began, the clock of its frames
// too), encoded as the card's event stream and queued for the session's thread to send, one
// message per tick.
#pragma once

#include <cstdint>
#include <optional>

#include "console/web/web_outbox.h"
#include "hsc/chip_stream.h"

class SessionTune final : public hsc::ChipEventSink {
 public:
  // `now_us`: the session's clock, read when the tune starts.
  using Clock = std::int64_t (*)();
  SessionTune(web::Outbox& outbox, Clock now_us) : outbox_(outbox), now_us_(now_us) {}

  void chip_reset(std::int64_t sample) override;
  void chip_write(std::int64_t sample, int reg, int value) override;
  void card_loudness(std::int64_t sample, int loudness_63rds) override;
  void batch_done() override;

 private:
  // The session's sample for the tune's `sample`. A start of the tune (its reset at tune
  // sample 0) reads the session's clock: the tune's time runs from there.
  std::int64_t session_sample(std::int64_t sample);

  web::Outbox& outbox_;
  Clock now_us_;
  hsc::ChipStreamEncoder encoder_;
  // Set on the main thread at the start, before the tick's thread begins; read there after.
  std::optional<std::int64_t> origin_;
  std::int64_t last_sample_ = 0;
};
