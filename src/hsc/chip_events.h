// SPDX-License-Identifier: GPL-2.0-or-later
// What the FM card does, as a listener elsewhere needs it to do the same on a chip of his
// own: every reset of the chip, every register write and every change of the card's
// loudness, each at the sample where it takes effect. Samples count in the card's output
// rate from the start of the tune (sample 0); an event at sample n acts before sample n is
// synthesised, and events at one sample act in the order they come. A listener may be told
// ahead of time what the card will do (TuneForecast): what a change of the tune makes void
// is then taken back, and what the card does instead follows.
#pragma once

#include <cstdint>

namespace hsc {

class ChipEventSink {
 public:
  virtual ~ChipEventSink() = default;

  // Every register cleared, as at power-on (loudness is not a register: it stays).
  virtual void chip_reset(std::int64_t sample) = 0;
  // `reg` is 0x000-0x0FF in the first register bank, 0x100-0x1FF in the second.
  virtual void chip_write(std::int64_t sample, int reg, int value) = 0;
  // The card's output gain from this sample on, in 63rds (63 full, 0 silent).
  virtual void card_loudness(std::int64_t sample, int loudness_63rds) = 0;
  // What was told for the samples after `sample` will not happen: the tune changed there (a
  // fade, a stop or a start). The events that follow tell what happens instead.
  virtual void replace_after(std::int64_t sample) = 0;
};

}  // namespace hsc
