// SPDX-License-Identifier: GPL-2.0-or-later
#include "fitted_card.h"

#include <algorithm>
#include <utility>

#include "hsc/hscplayer.h"

namespace test_chips {

void Mute::update(short* buf, int samples) {
  // A frame is two shorts, so 80 frames fill 160.
  std::fill(buf, buf + 2 * samples, short{0});
}

void Humming::update(short* buf, int samples) {
  std::fill(buf, buf + 2 * samples, short{4000});
}

}  // namespace test_chips

FittedCard::FittedCard(hsc::ChipMaker make_chip) {
  hsc::fit_fm_card(std::move(make_chip));
}

FittedCard::~FittedCard() {
  // Goes back to make_nuked_chip, not to the chip fitted before, so two lifetimes must not
  // overlap.
  hsc::fit_fm_card(hsc::make_nuked_chip);
}
