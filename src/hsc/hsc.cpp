// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/hsc.h"

#include <cstdint>

#include "hsc/hscplayer.h"
#include "space.h"

std::int16_t use_adlib = 0;
std::uint16_t offset = 0;
std::uint16_t segment = 0;

namespace {

// A short fixed pause after the card search, as long as the processor takes to count it.
constexpr std::uint16_t settle_loop_count = 65'535;

}  // namespace

void startdatunes() {
  const bool found = HSCPLAYER(HscCode::HSC_DETECT, nullptr, 0, 0, 0);
  use_adlib = found ? 1 : 0;

  // volatile, so that the optimiser keeps every iteration.
  volatile std::uint16_t counted = 0;
  while (counted < settle_loop_count) counted = counted + 1;

  const auto address = reinterpret_cast<std::uintptr_t>(SPACE);
  offset = static_cast<std::uint16_t>(address & 0xFFFF);
  segment = static_cast<std::uint16_t>((address >> 16) & 0xFFFF);

  // Without a card nothing plays; the driver ends the run.
  if (use_adlib == 0) return;

  HSCPLAYER(HscCode::HSC_START, SPACE, 0, 0, 0);
}

void fadedatunes() {
  HSCPLAYER(HscCode::HSC_FADE);
}

void enddatunes() {
  HSCPLAYER(HscCode::HSC_STOP);
}
