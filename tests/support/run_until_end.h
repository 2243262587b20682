// SPDX-License-Identifier: GPL-2.0-or-later
// Runs a piece of the show that must end the run, and answers how it ended: the show ends a
// run by throwing RunEnded to main, which the tests stand in for.
#pragma once

#include <gtest/gtest.h>

#include "console/run_end.h"
#include "hsc/hsc.h"

template <class Run>
RunEnded run_until_end(Run&& run) {
  RunEnded end{RunEnd::signal, -1, 0};
  try {
    run();
    ADD_FAILURE() << "the run did not end";
  } catch (const RunEnded& e) {
    end = e;
  }
  enddatunes();  // as main's teardown does first
  return end;
}
