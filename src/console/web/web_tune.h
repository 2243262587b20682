// SPDX-License-Identifier: GPL-2.0-or-later
// A web session's tune for its page: what the FM card does, in the session's own time
// (samples at the card's rate since the session's clock began, the clock of its frames
// too), encoded as the card's event stream until the session sends it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "hsc/chip_events.h"
#include "hsc/chip_stream.h"

namespace web {

class SessionTune final : public hsc::ChipEventSink {
 public:
  // `now_us`: the session's clock, read when the tune starts.
  using Clock = std::function<std::int64_t()>;
  explicit SessionTune(Clock now_us) : now_us_(std::move(now_us)) {}

  void chip_reset(std::int64_t sample) override;
  void chip_write(std::int64_t sample, int reg, int value) override;
  void card_loudness(std::int64_t sample, int loudness_63rds) override;
  void replace_after(std::int64_t sample) override;

  // The stream's bytes since the last take: whole records, none when nothing happened.
  std::vector<std::uint8_t> take() { return encoder_.take(); }
  bool pending() const { return encoder_.pending(); }

 private:
  // The session's sample for the tune's `sample`. A start of the tune (its reset at tune
  // sample 0) reads the session's clock: the tune's time runs from there.
  std::int64_t session_sample(std::int64_t sample);

  Clock now_us_;
  hsc::ChipStreamEncoder encoder_;
  std::optional<std::int64_t> origin_;
  std::int64_t last_sample_ = 0;
};

}  // namespace web
