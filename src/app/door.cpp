#include "app/door.h"

#include <unistd.h>

#include <ctime>

#include "app/answer_file.h"
#include "app/door_refusal.h"
#include "app/sysop_log.h"

namespace {

// "coder.app" was the coder's form.
std::string trade_of(const std::string& form_file) {
  return form_file.substr(0, form_file.rfind('.'));
}

}  // namespace

DropFile read_drop_file_or_refuse(const char* path) {
  DropFileReading r = load_drop_file(path);
  check_connection(r);
  if (!r.ok()) refuse_caller(path, r);
  return r.file;
}

DoorConnection connection_of(const DropFile& f) {
  if (f.comm == CommType::telnet) return {f.socket, f.socket, true};
  return {STDIN_FILENO, STDOUT_FILENO, false};
}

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
  append_sysop_log(log_path.c_str(), sysop_log_line(r));
}
