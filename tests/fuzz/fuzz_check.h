// SPDX-License-Identifier: GPL-2.0-or-later
// What a fuzz harness holds of whatever it was given: a promise broken ends the run as a
// crash, and libFuzzer keeps the input that broke it.
#pragma once

#include <cstdlib>

inline void check(bool ok) {
  if (!ok) std::abort();
}
