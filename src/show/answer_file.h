// SPDX-License-Identifier: GPL-2.0-or-later
// An answer file: created in the current directory (an existing one is emptied), written
// line by line in text mode (every LF stored as CR LF), each line handed to the system as
// soon as it is written, so that an interrupted run keeps every answer given so far. A
// symbolic link in the file's place is never followed: the file counts as unwritable.
//
// A door serves callers on several nodes from one directory, so there an existing file is
// never replaced: each run takes the first free name (answer_names.h) of the form's file.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

struct AnswerFile {
  std::string name{};  // the name taken: the form's, or in a door perhaps coder-2.app
  std::FILE* fp{nullptr};
  std::string text{};     // everything written, as the applicant typed it
  std::string failure{};  // why the file could not be written; empty while all is well
};

enum class AnswerNaming {
  replace,     // the form's own name, an existing file emptied
  first_free,  // the first free name of the form's, created exclusively
};
// How this run names its answer files; `replace` until it is told otherwise.
void set_answer_naming(AnswerNaming naming);
// The mode a new answer file is created with, under the umask: 0666 until told otherwise. A
// door's files hold callers' phone numbers and addresses, for the sysop's eyes only.
void set_answer_file_mode(mode_t mode);

AnswerFile create_answer_file(const char* name);
// Writes `format` with the answer in place of its "%s".
void write_answer_line(AnswerFile& file, const char* format, const char* answer);
void close_answer_file(AnswerFile& file);
// Closes the file a form still has open when the run ends in the middle of it (a signal, a
// hang-up, a limit); harmless when none is. The run's teardown calls it.
void close_run_answer_file();

// What became of the run's answer file so far, for the sysop's log: the form's own name
// (empty while no form has started), the name taken, and why it could not be written.
struct AnswerFileNote {
  std::string form_name{};
  std::string name{};
  std::string failure{};
};
const AnswerFileNote& answer_file_note();
