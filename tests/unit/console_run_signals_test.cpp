// SPDX-License-Identifier: GPL-2.0-or-later
// The receiver of the run's signals, as the end of a process meets it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/run_signals.h"

namespace {

// A library may end the process itself with exit(), as Xlib does on a failed request. The
// receiver thread is still waiting then, and the process must end with that status, not be
// aborted by the thread's destruction.
TEST(RunSignals, AnExitWhileTheReceiverWaitsEndsWithItsStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        run_signals::block();
        run_signals::start_receiver();
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
