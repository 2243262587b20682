/*
 * Turns a drop file into a caller and his connection, and leaves one line in the sysop's log when
 * the process exits. The log_..._at_exit functions fill `log_to` and register append_run_line,
 * which reads it back at exit.
 */
#include "app/door.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "app/answer_file.h"
#include "app/door_refusal.h"
#include "app/sysop_log.h"

namespace {

struct LogTo {
  std::string path{};
  int node{-1};
  std::string handle{};
  std::string address{};
  RunEnd (*end)(int& signal){run_end};
};
// Static because an atexit handler takes no arguments.
LogTo log_to;

// "coder.app" was the coder's form.
std::string trade_of(const std::string& form_file) {
  // A name without a dot comes back whole, as npos is then the length.
  return form_file.substr(0, form_file.rfind('.'));
}

void append_run_line() {
  const AnswerFileNote& note = answer_file_note();
  RunRecord r;
  r.ended = std::time(nullptr);
  r.node = log_to.node;
  r.handle = log_to.handle;
  r.address = log_to.address;
  if (!note.form_name.empty()) {
    r.trade = trade_of(note.form_name);
    r.answer_file = note.name;
    r.failure = note.failure;
  }
  // Asked only now, at exit; `end` also fills in the signal through its reference.
  r.end = log_to.end(r.signal);
  // Nothing is said when the log cannot be written: standard error may be the caller's.
  append_sysop_log(log_to.path.c_str(), sysop_log_line(r));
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

void log_run_at_exit(const std::string& log_path, const std::optional<DropFile>& caller) {
  log_to.path = log_path;
  if (caller) {
    log_to.node = caller->node;
    log_to.handle = caller->handle;
  }
  // Handlers run in reverse order, so those registered after this one have finished before the
  // line is written.
  std::atexit(append_run_line);
}

void log_visit_at_exit(const std::string& log_path, const std::string& address,
                       RunEnd (*end)(int& signal)) {
  log_to.path = log_path;
  log_to.address = address;
  log_to.end = end;
  std::atexit(append_run_line);
}
