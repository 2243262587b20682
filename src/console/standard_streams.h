// SPDX-License-Identifier: GPL-2.0-or-later
// Descriptors 0, 1 and 2 as the program's first step.
#pragma once

// Opens /dev/null on each of standard input, output and error that was closed when the
// program started, so that no file opened later (an answer file above all) can take a
// standard stream's number and receive what is written to it. Call it before anything
// else opens a file.
void open_standard_streams();
