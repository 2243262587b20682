// SPDX-License-Identifier: GPL-2.0-or-later
// Makes the next card search find nothing, as on a PC without an FM card, so the program's
// no-card path can be run on a machine where the emulated card is always there. Linking
// this replaces the program's own answer in hsc/card_search.h.
#pragma once

namespace hsc_test {

void make_next_card_detect_fail();

}  // namespace hsc_test
