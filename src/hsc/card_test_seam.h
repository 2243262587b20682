// For tests only: makes the next card search find nothing, as on a PC without an FM card,
// so the program's no-card path can be run on a machine where the emulated card is always
// there.
#pragma once

namespace hsc {

void make_next_card_detect_fail();

// Answers whether a failure was asked for, and clears the request.
bool take_card_detect_failure();

}  // namespace hsc
