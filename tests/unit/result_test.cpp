// SPDX-License-Identifier: GPL-2.0-or-later
#include "result/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Both returns convert implicitly to the one return type: failure(...) makes a failure, a bare
// literal makes a value, even though both carry text.
Result<std::string> named(bool fails) {
  if (fails) return failure("no such name");
  return "ansi.app";  // words that are the value, not a reason
}

TEST(Result, AValueAndAFailureAreToldApart) {
  const Result<std::string> good = named(false);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.value(), "ansi.app");
  EXPECT_EQ(good.why(), "");
  const Result<std::string> bad = named(true);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.why(), "no such name");

  const Result<void> done = {};
  EXPECT_TRUE(done.ok());
  const Result<void> wordless = failure("");  // a failure however little it says
  EXPECT_FALSE(wordless.ok());
}

TEST(Result, AValueThatOnlyMovesIsHandedOut) {
  Result<std::unique_ptr<int>> made = std::make_unique<int>(7);
  // The move makes value() run on an rvalue, which lets the pointer be moved out; a unique_ptr
  // cannot be copied.
  const std::unique_ptr<int> taken = std::move(made).value();
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, 7);
}

// EXPECT_DEATH runs the call in a child process, so the test program itself survives the stop.
TEST(ResultDeathTest, TheValueOfAFailureStopsTheProgram) {
  const Result<int> bad = failure("none");
  EXPECT_DEATH((void)bad.value(), "");
}

}  // namespace
