// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "hsc/module_layout.h"
#include "space.h"

namespace {

// Checks that a module's size follows from its order list, first on hand-built headers that differ
// only in their orders, then on the whole SPACE tune.
struct SizeCase {
  const char* name;
  std::vector<unsigned char> orders;  // the rest of the list holds end marks
  // The highest pattern number played plus one, not the number of entries: {3, 0, 12, 5} needs 13,
  // and an empty list still counts 1.
  std::size_t patterns;
};

class ModuleSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ModuleSize, SpansThePatternsTheOrderListPlays) {
  // The buffer ends where the patterns would begin, so the size must come from the bytes before
  // them.
  std::vector<unsigned char> module(hsc::patterns_offset, 0);
  std::fill(module.begin() + hsc::instrument_table_bytes, module.end(), 0xFF);
  std::copy(GetParam().orders.begin(), GetParam().orders.end(),
            module.begin() + hsc::instrument_table_bytes);
  EXPECT_EQ(hsc::module_size(module.data()),
            hsc::patterns_offset + GetParam().patterns * hsc::pattern_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ModuleSize,
    testing::Values(SizeCase{"empty", {}, 1}, SizeCase{"one", {0}, 1},
                    SizeCase{"highest_counts", {3, 0, 12, 5}, 13},
                    SizeCase{"jumps_name_no_pattern", {1, 0x85}, 2},
                    SizeCase{"nothing_after_the_end_mark", {2, 0xFF, 9}, 3},
                    SizeCase{"past_the_last_pattern_ends_the_list", {4, 0x40, 9}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A real tune must come out at its exact length, with no byte left over.
TEST(ModuleSize, SpaceSpansAllOfItsBytes) {
  EXPECT_EQ(hsc::module_size(SPACE), space_size);
}

}  // namespace
