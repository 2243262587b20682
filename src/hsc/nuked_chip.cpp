// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/nuked_chip.h"

extern "C" {
#include "nukedopl.h"
}

namespace hsc {

struct NukedChip::State {
  opl3_chip chip{};
};

NukedChip::NukedChip(int sample_rate_hz)
    : state_(std::make_unique<State>()), sample_rate_hz_(sample_rate_hz) {
  currType = TYPE_OPL2;
  init();
}

// Defaulted here, where State is complete, since unique_ptr cannot delete an incomplete type.
NukedChip::~NukedChip() = default;

void NukedChip::write(int reg, int val) {
  // Bit 8 of the address picks the bank: with currChip 1, register 0x20 goes out as 0x120.
  OPL3_WriteRegBuffered(&state_->chip, static_cast<Bit16u>((currChip << 8) | reg),
                        static_cast<Bit8u>(val));
}

void NukedChip::init() {
  OPL3_Reset(&state_->chip, static_cast<Bit32u>(sample_rate_hz_));
  currChip = 0;
}

void NukedChip::update(short* buf, int samples) {
  // A negative count would turn into a huge unsigned one.
  if (samples > 0) OPL3_GenerateStream(&state_->chip, buf, static_cast<Bit32u>(samples));
}

}  // namespace hsc
