/*
 * A one-shot request flag: asking twice before a take still gives only one failure.
 */
#include "hsc/card_test_seam.h"

#include <atomic>

namespace hsc {

namespace {

std::atomic<bool> detect_fails = false;

}  // namespace

void make_next_card_detect_fail() {
  detect_fails.store(true);
}

bool take_card_detect_failure() {
  return detect_fails.exchange(false);
}

}  // namespace hsc
