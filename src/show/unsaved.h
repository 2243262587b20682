// SPDX-License-Identifier: GPL-2.0-or-later
// Telling the applicant that his answers did not reach their file, and showing them to him,
// so that nothing he typed is lost without a word.
#pragma once

#include "show/answer_file.h"

// A notice on rows 13 and 14, above the form, while the form goes on.
void warnunsaved(const AnswerFile& file);
// After the form: the reason and every answer line on a screen of their own, until a key
// pressed once it shows; keys typed ahead of it are dropped.
void showunsaved(const AnswerFile& file);
