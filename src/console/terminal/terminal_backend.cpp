// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <span>

#include "console/attribute.h"
#include "console/cp437.h"
#include "console/machine.h"
#include "console/run_signals.h"
#include "console/terminal/keydecode.h"
#include "console/terminal/palette_probe.h"
#include "console/terminal/utf8_probe.h"

namespace {

// A lone Escape is told from the start of a key's sequence by this pause after the last
// byte; it is long enough for a sequence split over a slow network link.
constexpr std::int64_t escape_timeout_us = 100'000;
// While the terminal is too small, how often to look again without a resize signal.
constexpr int size_recheck_ms = 250;
// While the process runs in the background, how often to look whether it is back in the
// foreground: `fg` of a job that is running sends it no signal.
constexpr std::int64_t foreground_recheck_us = 250'000;

// A frame waits while the way out still holds more than this of the frames before it, and
// then holds every change since, once: a slow line shows fewer steps of a fade, on time,
// rather than every step late. The allowance keeps a local terminal that reads a little
// behind from losing steps it would show in time.
constexpr std::size_t wire_allowance_bytes = 256;
// While a frame waits for the line, how often to look whether it can go: a display frame.
constexpr std::int64_t wire_recheck_us = 14'000;
// A frame that only recolours the screen (a step of the palette fade) is time, not content:
// where the line's rate is known and the step would reach the caller later than this, it is
// left out and a later frame holds its change. What the cells hold always goes out.
constexpr std::int64_t late_step_us = 400'000;
// Colours that then stay as they are this long go out all the same.
constexpr std::int64_t colours_rest_us = 100'000;

// For a door, each of the last writes to a caller who no longer reads (what an earlier
// frame left, then the last screen) is given up after this long.
constexpr int last_screen_drain_ms = 500;
// OSC 104: every palette entry back to the terminal's own colour.
constexpr char reset_palette[] = "\x1b]104\x07";
// A board's terminal in doorway mode, and out of it.
constexpr char doorway_on[] = "\x1b[=255h";
constexpr char doorway_off[] = "\x1b[=255l";
// What a caller whose time has run out reads last.
constexpr char time_up_line[] = "Your time is up.\r\n";
// The PC's keyboard buffer holds 15 keys.
constexpr std::size_t key_buffer_keys = 15;
// The cursor position request, and the terminal's report: ESC [ row ; column R.
constexpr char cursor_query[] = "\x1b[6n";
const std::regex cursor_report("\x1b\\[[0-9]{1,4};[0-9]{1,4}R");

struct Ready {
  bool input{false};
  bool output{false};
};

// Waits for input on `in_fd`, for room to write on `out_fd` (-1: none wanted) or a signal
// (`wake_fd` readable), at most `wait_us`. `hang_up_only`: on `in_fd`, only its other end
// going away counts (the input itself is to be left unread).
Ready wait_ready(int wake_fd, int in_fd, int out_fd, std::int64_t wait_us,
                 bool hang_up_only = false) {
  pollfd p[3] = {{wake_fd, POLLIN, 0},
                 {in_fd, static_cast<short>(hang_up_only ? POLLRDHUP : POLLIN), 0},
                 {out_fd, POLLOUT, 0}};
  const timespec ts{static_cast<time_t>(wait_us / 1'000'000),
                    static_cast<long>(wait_us % 1'000'000) * 1000};
  const int r = ppoll(p, 3, &ts, nullptr);  // a negative descriptor is passed over
  if (r <= 0) return {};
  return {(p[1].revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) != 0,
          (p[2].revents & (POLLOUT | POLLHUP | POLLERR)) != 0};
}

// What a fault's handler needs to give the terminal back on the spot, set up beforehand:
// the handler may use nothing but async-signal-safe calls.
struct FaultRestore {
  int in_fd{-1};
  int out_fd{-1};
  termios mode{};
  bool tty{false};
  volatile std::sig_atomic_t armed{0};
  volatile std::sig_atomic_t palette{0};  // the terminal's palette is in use
  volatile std::sig_atomic_t doorway{0};  // the terminal is in doorway mode
};
FaultRestore fault_restore;

// A handler for a stack overflow needs a stack of its own.
alignas(16) char fault_stack[64 * 1024];

// A process the shell has put in the background is stopped by SIGTTOU when it changes the
// terminal's mode (or writes, under `stty tostop`), and the SIGCONT of a later `fg` only
// ends that stop: the call fails and the mode is never given back. While one of these
// lives, those calls simply go through.
class TtouIgnored {
 public:
  TtouIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &old_);
  }
  ~TtouIgnored() { sigaction(SIGTTOU, &old_, nullptr); }
  TtouIgnored(const TtouIgnored&) = delete;
  TtouIgnored& operator=(const TtouIgnored&) = delete;

 private:
  struct sigaction old_ {};
};

bool row_is_blank(const Machine& m, int row) {
  for (int x = 1; x <= screen_columns; ++x) {
    const Cell c = m.video[cell_index(x, row)];
    if (!cp437::is_blank(c.ch) || attribute::background(c.attr) != 0) return false;
  }
  return true;
}

}  // namespace

TerminalBackend::TerminalBackend(Transport& transport, ColourMode mode, bool utf8)
    : transport_(transport),
      in_fd_(transport.input_fd()),
      out_fd_(transport.output_fd()),
      utf8_(utf8),
      renderer_(mode, utf8) {
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  query_size();
}

TerminalBackend::~TerminalBackend() {
  run_signals::set_wake(nullptr, nullptr);
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

void TerminalBackend::wake(void* self) {
  const std::uint64_t one = 1;
  const int fd = static_cast<TerminalBackend*>(self)->wake_fd_;
  if (fd >= 0 && ::write(fd, &one, sizeof one) < 0) {
    // The counter is full: the waiting thread has a wake-up waiting already.
  }
}

void TerminalBackend::drain_wake() {
  std::uint64_t count = 0;
  if (wake_fd_ >= 0 && ::read(wake_fd_, &count, sizeof count) < 0) {
    // Nothing came: EAGAIN.
  }
}

void TerminalBackend::set_limits(std::optional<std::int64_t> run_us,
                                 std::optional<std::int64_t> idle_us) {
  run_limit_us_ = run_us;
  idle_limit_us_ = idle_us;
}

void TerminalBackend::on_fault(int sig) {
  if (fault_restore.armed) {
    static const char reset[] = "\x1b[0m\x1b[0 q\x1b[?25h\r\n";
    if (::write(fault_restore.out_fd, reset, sizeof reset - 1) < 0) {
      // Nothing more can be done for the screen; the mode below matters more.
    }
    if (fault_restore.palette &&
        ::write(fault_restore.out_fd, reset_palette, sizeof reset_palette - 1) < 0) {
      // As above.
    }
    if (fault_restore.doorway &&
        ::write(fault_restore.out_fd, doorway_off, sizeof doorway_off - 1) < 0) {
      // As above.
    }
    if (fault_restore.tty) tcsetattr(fault_restore.in_fd, TCSANOW, &fault_restore.mode);
    fault_restore.armed = 0;
  }
  // The fault's own default action follows: the process ends by this signal, with a core
  // dump where the system keeps them.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

bool TerminalBackend::enter_raw_mode() {
  if (!transport_.open()) return false;
  raw_ = true;
  restored_ = false;
  fault_restore.in_fd = in_fd_;
  fault_restore.out_fd = out_fd_;
  fault_restore.tty = transport_.saved_mode() != nullptr;
  if (fault_restore.tty) fault_restore.mode = *transport_.saved_mode();
  fault_restore.armed = 1;
  run_signals::set_wake(&TerminalBackend::wake, this);
  transport_.interrupt_on(wake_fd_);
  return true;
}

void TerminalBackend::choose_palette(Machine& m, std::optional<bool> palette) {
  std::string typed;
  const bool on = palette
                      ? *palette
                      : transport_.is_terminal() && terminal_takes_palette(in_fd_, out_fd_, typed);
  renderer_.set_terminal_palette(on);
  fault_restore.palette = on;
  if (typed.empty()) return;
  pending_ += typed;
  last_input_us_ = now_us();
  decode_pending(m, false);
}

void TerminalBackend::probe_charset(Machine& m) {
  if (utf8_ || !transport_.is_terminal()) return;
  std::string typed;
  if (const auto utf8 = terminal_decodes_utf8(in_fd_, out_fd_, typed)) {
    utf8_ = *utf8;
    renderer_.set_utf8(utf8_);
  }
  if (typed.empty()) return;
  pending_ += typed;
  last_input_us_ = now_us();
  decode_pending(m, false);
}

void TerminalBackend::set_board_terminal() {
  board_terminal_ = true;
  renderer_.set_either_wrap(true);
}

bool TerminalBackend::answers_cursor_query(Machine& m, int timeout_ms) {
  send(cursor_query);
  const std::int64_t until = now_us() + std::int64_t{timeout_ms} * 1000;
  bool answered = false;
  for (std::int64_t now = now_us(); !gone_ && !input_ended_ && now < until; now = now_us()) {
    if (wait_ready(wake_fd_, in_fd_, -1, until - now).input) {
      const std::size_t before = pending_.size();
      if (transport_.read(pending_) == IoStatus::closed) input_ended_ = true;
      if (pending_.size() != before) last_input_us_ = now_us();
    }
    std::smatch report;
    if (std::regex_search(pending_, report, cursor_report)) {
      pending_.erase(static_cast<std::size_t>(report.position(0)),
                     static_cast<std::size_t>(report.length(0)));
      answered = true;
      break;
    }
  }
  decode_pending(m, false);
  return answered;
}

std::int64_t TerminalBackend::now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               epoch_)
      .count();
}

bool TerminalBackend::service_signals() {
  drain_wake();
  run_signals::Arrived a = run_signals::take();
  if (a.ending && !ended_) ended_ = ended_by_signal(a.ending);
  end_if_ended();
  bool resumed = false;
  // A connection has no shell to give it to: the run goes on.
  while (a.stop && transport_.is_terminal()) {
    suspend();
    resumed = true;
    // Whatever came while the process was stopped is answered by the repaint below, but for
    // another stop or an end.
    a = run_signals::take();
    if (a.ending && !ended_) ended_ = ended_by_signal(a.ending);
    end_if_ended();
  }
  const bool brought_back = away_ && in_foreground();
  if (!resumed && !a.continued && !a.resized && !brought_back) return false;
  if (resumed || a.continued || brought_back) take_back();
  query_size();
  repaint_all();
  return true;
}

void TerminalBackend::end_if_ended() {
  if (ended_ && !leaving_) throw *ended_;
}

void TerminalBackend::suspend() {
  {
    // The shell may hold the terminal already: a parent such as make or a script's shell
    // stops at once on Ctrl-Z, and its shell takes the terminal back before this runs.
    const TtouIgnored quiet;
    leave_screen(nullptr);
  }
  // Returns once continued, with that SIGCONT taken: the caller takes the terminal back.
  run_signals::stop_process();
}

bool TerminalBackend::in_foreground() const {
  return transport_.in_foreground();
}

void TerminalBackend::take_back() {
  // Continued in the background (`bg`), the show goes on unseen and the terminal stays the
  // shell's until a later `fg` brings the process back here. In the foreground the mode is set
  // anew, whatever stopped the process: while it was stopped, the shell gave the terminal its own
  // mode.
  away_ = !in_foreground();
  if (away_) return;
  const TtouIgnored quiet;
  enter_raw_mode();
}

void TerminalBackend::catch_fault(int sig) {
  static const bool stack_ready = [] {
    stack_t st{};
    st.ss_sp = fault_stack;
    st.ss_size = sizeof fault_stack;
    return sigaltstack(&st, nullptr) == 0;
  }();
  struct sigaction sa {};
  sa.sa_handler = &TerminalBackend::on_fault;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = stack_ready ? SA_ONSTACK : 0;
  sigaction(sig, &sa, nullptr);
}

bool TerminalBackend::query_size() {
  if (const auto size = transport_.size()) {
    columns_ = size->columns;
    rows_ = size->rows;
  } else {
    columns_ = screen_columns;  // a connection, or unknown: the screen fits
    rows_ = screen_rows;
  }
  size_ok_ = columns_ >= screen_columns && rows_ >= screen_rows;
  return size_ok_;
}

void TerminalBackend::show_size_notice() {
  const std::string lines[] = {
      "KyX Application Generator",
      "needs a terminal of 80 x 25;",
      "this one is " + std::to_string(columns_) + " x " + std::to_string(rows_) + ".",
      "Please make it larger.",
  };
  std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  int row = 1;
  for (const std::string& line : lines) {
    if (row > rows_) break;
    out += "\x1b[" + std::to_string(row++) + ";1H";
    out += line.substr(0, static_cast<std::size_t>(columns_));
  }
  write_all(out);
  repaint_all();
}

void TerminalBackend::wait_for_size(Machine& m) {
  show_size_notice();
  while (!size_ok_) {
    if (wait_ready(wake_fd_, input_to_wait_on(m), -1, size_recheck_ms * 1000).input)
      read_input(m);  // type-ahead is kept
    end_if_ended();
    const int old_columns = columns_, old_rows = rows_;
    // After a resume the terminal shows the shell's lines: the notice goes up again.
    const bool lost = service_signals();
    if (!query_size() && (lost || columns_ != old_columns || rows_ != old_rows)) show_size_notice();
  }
  // The notice forgot what the screen showed: the next present draws it all again.
}

void TerminalBackend::repaint_all() {
  renderer_.invalidate();
  shown_generation_ = ~0ull;
  sent_.reset();
}

void TerminalBackend::present(const Machine& m) {
  // A caller whose time is up sees nothing more, the first screen included.
  check_limits();
  service_signals();
  if (!size_ok_) return;  // the notice stays up; the next wait holds the run until it fits
  draw(m);
}

void TerminalBackend::draw(const Machine& m) {
  if (gone_ || away_ || m.generation == shown_generation_) return;
  if (line_busy()) return;
  const std::int64_t now = now_us();
  if (m.generation != seen_generation_) {
    seen_generation_ = m.generation;
    seen_since_us_ = now;
  }
  std::string out;
  const int rate = transport_.line_bytes_per_s();
  if (rate > 0 && only_colours_differ(m) && now - seen_since_us_ < colours_rest_us) {
    FrameRenderer trial = renderer_;
    trial.render(m, out);
    if (static_cast<std::int64_t>(out.size()) * 1'000'000 / rate > late_step_us) return;
    renderer_ = std::move(trial);
  } else {
    renderer_.render(m, out);
  }
  if (board_terminal_ && !doorway_on_) {
    out.insert(0, doorway_on);
    doorway_on_ = true;
    fault_restore.doorway = 1;
  }
  shown_generation_ = m.generation;
  drawn_once_ = true;
  sent_ = Sent{m.video, m.cursor_x, m.cursor_y, m.window.left, m.window.top, m.cursor_type};
  if (!out.empty()) write_all(out);
}

bool TerminalBackend::only_colours_differ(const Machine& m) const {
  return sent_ && sent_->video == m.video && sent_->cursor_x == m.cursor_x &&
         sent_->cursor_y == m.cursor_y && sent_->left == m.window.left &&
         sent_->top == m.window.top && sent_->cursor_type == m.cursor_type;
}

bool TerminalBackend::line_busy() {
  // A caller still taking the earlier frames gets the next one when he has nearly all of
  // them: then it holds every change since, once.
  return transport_.output_pending() || transport_.unsent_bytes() > wire_allowance_bytes;
}

bool TerminalBackend::frame_held(const Machine& m) const {
  return !gone_ && !away_ && size_ok_ && m.generation != shown_generation_;
}

void TerminalBackend::write_all(const std::string& bytes) {
  if (away_) return;  // in the background the terminal is the shell's
  send(bytes);
}

void TerminalBackend::send(const std::string& bytes) {
  if (gone_) return;
  IoStatus s = transport_.write(bytes);
  while (s == IoStatus::interrupted) {
    // A signal came while the terminal took no more: an end ends the write too.
    drain_wake();
    if (const int sig = run_signals::ending(); sig && !ended_) ended_ = ended_by_signal(sig);
    end_if_ended();
    s = transport_.flush();
  }
  if (s == IoStatus::closed) hang_up();
}

void TerminalBackend::hang_up() {
  // The terminal has gone away: nothing can be shown or read any more.
  gone_ = true;
  end_run(RunEnd::hang_up);
}

void TerminalBackend::end_run(RunEnd why) {
  if (!ended_) ended_ = ended_by(why);
}

void TerminalBackend::check_limits() {
  const std::int64_t now = now_us();
  if (run_limit_us_ && now >= *run_limit_us_)
    end_run(RunEnd::time);
  else if (idle_limit_us_ && idle_since_us_ && now - *idle_since_us_ >= *idle_limit_us_)
    end_run(RunEnd::idle);
}

void TerminalBackend::waiting_for_key() {
  if (!idle_since_us_) idle_since_us_ = now_us();
}

bool TerminalBackend::has_room(const Machine& m) {
  return m.keys.size() < key_buffer_keys;
}

int TerminalBackend::input_to_wait_on(const Machine& m) const {
  // In the background a read would stop the process (SIGTTIN), racing the shell's `fg`:
  // keys are read once the terminal is the program's again.
  return away_ || input_ended_ || !has_room(m) ? -1 : in_fd_;
}

void TerminalBackend::wait_input(Machine& m, std::int64_t deadline_us) {
  service_signals();
  if (!size_ok_) {
    wait_for_size(m);
    draw(m);
    return;
  }
  // A resume or a resize since the last present shows at once, not at the next key.
  draw(m);
  // Keys held back while the buffer was full go in first, now that it has room.
  if (!pending_.empty() && has_room(m)) {
    const std::size_t before = m.keys.size();
    decode_pending(m, false);
    if (m.keys.size() != before) return;
  }
  const std::int64_t now = now_us();
  std::int64_t until = deadline_us;
  const int input = input_to_wait_on(m);
  if (!pending_.empty() && input >= 0) until = std::min(until, last_input_us_ + escape_timeout_us);
  if (away_) until = std::min(until, now + foreground_recheck_us);
  // The screen as it is now goes out as soon as the line has taken what came before.
  if (frame_held(m)) until = std::min(until, now + wire_recheck_us);
  if (run_limit_us_) until = std::min(until, *run_limit_us_);
  if (idle_limit_us_ && idle_since_us_) until = std::min(until, *idle_since_us_ + *idle_limit_us_);
  const std::int64_t wait_us = std::max<std::int64_t>(0, until - now);
  const bool full = !away_ && !input_ended_ && !has_room(m);
  const Ready ready = wait_ready(wake_fd_, full ? in_fd_ : input,
                                 transport_.output_pending() ? out_fd_ : -1, wait_us, full);
  if (ready.output && transport_.flush() == IoStatus::closed) hang_up();
  if (full) {
    // The input is left unread, but a caller who has gone is noticed all the same: a reset,
    // a hang-up (a close shows only once what he sent before it has been read).
    if (ready.input) {
      input_ended_ = true;
      end_run(RunEnd::hang_up);
    }
  } else if (ready.input) {
    read_input(m);
  } else if (input >= 0 && !pending_.empty() && now_us() - last_input_us_ >= escape_timeout_us) {
    decode_pending(m, true);
  }
  check_limits();
  service_signals();
}

void TerminalBackend::read_input(Machine& m) {
  // The shell has taken the terminal without a signal to say so: the process is in the
  // background now, and waits there for the terminal to come back.
  if (!in_foreground()) {
    away_ = true;
    return;
  }
  if (input_ended_ || !has_room(m)) return;
  const std::size_t before = pending_.size();
  if (transport_.read(pending_) == IoStatus::closed) {
    // The other end sends no more; it may still read (a connection shut for writing only),
    // so the run ends as at a hang-up, but the last screen and the way back still go out.
    input_ended_ = true;
    end_run(RunEnd::hang_up);
    return;
  }
  if (pending_.size() == before) return;  // nothing, or only the connection's own commands
  last_input_us_ = now_us();
  idle_since_us_.reset();
  decode_pending(m, false);
}

void TerminalBackend::decode_pending(Machine& m, bool final) {
  while (!pending_.empty() && has_room(m)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(pending_.data());
    const keys::Decoded d =
        keys::decode(std::span(bytes, pending_.size()), utf8_, final, board_terminal_);
    if (d.result == keys::Decode::need_more) break;
    if (d.result == keys::Decode::key) {
      m.keys.push_back(d.code);
      idle_since_us_.reset();  // a key has come: the wait for one is over
    }
    pending_.erase(0, std::max<std::size_t>(1, d.length));
  }
}

void TerminalBackend::beep() {
  write_all("\a");
}

void TerminalBackend::leave_screen(const Machine* m) {
  if (!raw_) return;
  // What is sent on the way out is sent whole: no signal cuts it short.
  transport_.interrupt_on(-1);
  if (!gone_) {
    // A caller still taking an earlier frame has it first, so that the last one is drawn.
    if (transport_.drain(last_screen_drain_ms) == IoStatus::closed) gone_ = true;
  }
  const bool time_up = ended_ && ended_->why == RunEnd::time;
  if (!gone_ && board_terminal_ && !drawn_once_) {
    // A caller turned away before his first screen (no time left) gets one plain line.
    if (time_up) send(time_up_line);
  } else if (!gone_) {
    if (m && size_ok_) draw(*m);
    // The prompt goes on the first line below everything that shows.
    int row = 1;
    if (m && size_ok_) {
      const int cursor_row = m->window.top + m->cursor_y - 1;
      row = cursor_row + 1;
      for (int y = screen_rows; y >= 1; --y)
        if (!row_is_blank(*m, y)) {
          row = std::max(row, y + 1);
          break;
        }
    } else {
      row = rows_;
    }
    std::string out = "\x1b[0m";
    if (row <= rows_) {
      out += "\x1b[" + std::to_string(row) + ";1H";
    } else {
      out += "\x1b[" + std::to_string(rows_) + ";1H\r\n";
    }
    out += "\x1b[0 q\x1b[?25h";
    if (renderer_.terminal_palette()) {
      out += reset_palette;  // OSC 104: its own colours back
      renderer_.forget_palette();
    }
    if (doorway_on_) {
      out += doorway_off;
      doorway_on_ = false;
      fault_restore.doorway = 0;
    }
    if (time_up) out += time_up_line;
    // Sent from the background too: the shell that holds the terminal gets it back clean.
    send(out);
    if (!gone_ && transport_.drain(last_screen_drain_ms) == IoStatus::closed) gone_ = true;
  }
  transport_.close();
  fault_restore.armed = 0;
  raw_ = false;
  repaint_all();
}

void TerminalBackend::restore(const Machine& m) {
  if (restored_) return;
  restored_ = true;
  leaving_ = true;
  run_signals::set_wake(nullptr, nullptr);
  leave_screen(&m);
}

void TerminalBackend::release() {
  restored_ = true;
  leaving_ = true;
  run_signals::set_wake(nullptr, nullptr);
  transport_.close();
  fault_restore.armed = 0;
  raw_ = false;
}
