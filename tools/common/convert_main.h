// SPDX-License-Identifier: GPL-2.0-or-later
// The frame of a tool that turns one source file into one output file:
//
//   <tool> <source> <out>
//
// The source is read whole and handed to `make`, which answers either the output's bytes or
// the problems that refuse the source. A refused source has its problems reported on stderr
// (the first 40, then how many more) and nothing is written, so that its author can fix them
// in one go without a half-made file left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/problem.h"

namespace tools {

struct Made {
  std::vector<std::uint8_t> bytes;  // what to write, when there are no problems
  std::vector<Problem> problems;
};

// Runs the tool `name`, whose arguments are shown as `usage` ("<score> <out.hsc>"). Returns
// the process's exit status: 0 written, 1 refused or unreadable or unwritable, 2 misused.
int convert_main(int argc, char** argv, const char* name, const char* usage,
                 const std::function<Made(const std::string& source)>& make);

}  // namespace tools
