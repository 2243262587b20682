// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/web_tune.h"

#include "hsc/playback.h"

namespace web {

std::int64_t SessionTune::session_sample(std::int64_t sample) {
  // Several events at sample 0 in a row share one origin; a 0 after a later sample is a restart.
  // With origin 5000, sample 300 gives 5300, and the next 0 reads the clock again.
  if (!origin_ || (sample == 0 && last_sample_ > 0)) {
    origin_ = now_us_() * hsc::sample_rate_hz / 1'000'000;
  }
  last_sample_ = sample;
  return *origin_ + sample;
}

void SessionTune::chip_reset(std::int64_t sample) {
  encoder_.chip_reset(session_sample(sample));
}

void SessionTune::chip_write(std::int64_t sample, int reg, int value) {
  encoder_.chip_write(session_sample(sample), reg, value);
}

void SessionTune::card_loudness(std::int64_t sample, int loudness_63rds) {
  encoder_.card_loudness(session_sample(sample), loudness_63rds);
}

// A change of the tune comes after its start, whose origin it keeps: it is no start.
void SessionTune::replace_after(std::int64_t sample) {
  if (!origin_) return;
  encoder_.replace_after(*origin_ + sample);
  last_sample_ = sample;
}

}  // namespace web
