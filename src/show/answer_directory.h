// SPDX-License-Identifier: GPL-2.0-or-later
// Where the answer file goes: the directory the run works in, the current one unless the
// command line names another.
#pragma once

#include <string>

#include "result/result.h"

// Makes `directory` the run's working directory, so that the answer file is created there.
// Answers why it cannot be used (it does not exist, is not a directory, cannot be entered),
// in the system's words. One that can be entered but not written to is taken: the form
// then tells the applicant that his answers could not be saved, as for any file that cannot be
// written.
Result<void> enter_answer_directory(const std::string& directory);
