// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a score that reads well makes the module the program embeds: all of its
// instruments, patterns and order entries, nothing silent by mistake, and a tune that comes
// back round to exactly how it started when the order list loops.
#pragma once

#include <vector>

#include "common/problem.h"
#include "compose/score.h"

namespace compose {

std::vector<tools::Problem> check_score(const Score& score);

}  // namespace compose
