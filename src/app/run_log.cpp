// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/run_log.h"

#include <ctime>

#include "show/answer_file.h"
#include "sysop/sysop_log.h"

namespace {

// "coder.app" was the coder's form.
std::string trade_of(const std::string& form_file) {
  return form_file.substr(0, form_file.rfind('.'));
}

}  // namespace

void log_run(const std::string& log_path, const std::optional<DropFile>& caller,
             const RunEnded& end, const std::string& address) {
  const AnswerFileNote& note = answer_file_note();
  RunRecord r;
  r.ended = std::time(nullptr);
  if (caller) {
    r.node = caller->node;
    r.handle = caller->handle;
  }
  if (!note.form_name.empty()) {
    r.trade = trade_of(note.form_name);
    r.answer_file = note.name;
    r.failure = note.failure;
  }
  r.address = address;
  r.end = end.why;
  r.signal = end.signal;
  // Nothing is said when the log cannot be written: standard error may be the caller's.
  append_sysop_log(log_path.c_str(), sysop_log_line(r), caller ? 0600 : 0666);
}
