// SPDX-License-Identifier: GPL-2.0-or-later
// Whether the next card search is to find nothing, as on a PC without an FM card. The
// program's own answer (card_search.cpp) is always no. It is a weak definition, so that a
// build linking an answer of its own replaces it: the tests do, to run the no-card path on
// a machine where the emulated card is always there.
#pragma once

namespace hsc {

bool next_card_search_fails();

}  // namespace hsc
