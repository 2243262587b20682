// SPDX-License-Identifier: GPL-2.0-or-later
#include "card_test_seam.h"

#include <atomic>

#include "hsc/card_search.h"

namespace {

std::atomic<bool> detect_fails = false;

}  // namespace

void hsc_test::make_next_card_detect_fail() {
  detect_fails.store(true);
}

// Answers whether a failure was asked for, and clears the request.
bool hsc::next_card_search_fails() {
  return detect_fails.exchange(false);
}
