// An answer file: created in the current directory (an existing one is emptied), written
// line by line in text mode (every LF stored as CR LF), each line handed to the system as
// soon as it is written, so that an interrupted run keeps every answer given so far. A
// symbolic link in the file's place is never followed: the file counts as unwritable.
#pragma once

#include <cstdio>
#include <string>

struct AnswerFile {
  const char* name{""};
  std::FILE* fp{nullptr};
  std::string text{};     // everything written, as the applicant typed it
  std::string failure{};  // why the file could not be written; empty while all is well
};

AnswerFile create_answer_file(const char* name);
// Writes `format` with the answer in place of its "%s".
void write_answer_line(AnswerFile& file, const char* format, const char* answer);
void close_answer_file(AnswerFile& file);
