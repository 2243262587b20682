// SPDX-License-Identifier: GPL-2.0-or-later
// The product's console backend: a terminal, over a transport that is either the controlling
// tty in raw mode or a board's connection (a socket or pipes, always 80 x 25).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "console/backend.h"
#include "console/run_end.h"
#include "console/terminal/frame_renderer.h"
#include "console/terminal/transport.h"

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(Transport& transport, ColourMode mode, bool utf8);

  // Readies the transport: for a tty, saves its mode and switches to raw input, keeping
  // signals (Ctrl-C, Ctrl-Z).
  bool enter_raw_mode();
  // Ends the run, as a hang-up does, once `run_us` have passed since it started, or once
  // no key has come for `idle_us`; nothing: no such limit.
  void set_limits(std::optional<std::int64_t> run_us, std::optional<std::int64_t> idle_us);
  // Where the locale is not UTF-8, asks the terminal whether it decodes UTF-8 all the same
  // and follows its answer; without one the locale's choice stands. Keys typed meanwhile are
  // queued in `m`. Call once in raw mode, before the first screen.
  void probe_charset(Machine& m);
  // Draws on the terminal's palette when asked to, or, left to ask, when the terminal says
  // it takes palette changes; else in cells as before. Keys typed meanwhile are queued in
  // `m`. Call once in raw mode, before the first screen.
  void choose_palette(Machine& m, std::optional<bool> palette);
  // A board's caller: his terminal is 80 columns wide and may wrap the moment the last
  // column is written; it is put in doorway mode with the first screen (and taken out of it
  // at every end), so that keys without a character come as NUL and the PC's scan code.
  void set_board_terminal();
  // Asks the terminal where its cursor is, as only an ANSI terminal answers: true when it
  // does within `timeout_ms`. Keys typed meanwhile are queued in `m`.
  bool answers_cursor_query(Machine& m, int timeout_ms);
  // Shows the last screen, puts the prompt on a fresh line, gives the terminal its mode,
  // cursor and colours back. Harmless when called twice.
  void restore(const Machine& m);
  // Gives the connection back as it was found without sending anything more: for a caller
  // turned away before the first screen.
  void release();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Present and wait end the run, by throwing RunEnded, once a signal, a hang-up or a limit
  // has ended it.
  std::int64_t now_us() override;
  void present(const Machine& m) override;
  void wait_input(Machine& m, std::int64_t deadline_us) override;
  void beep() override;
  void waiting_for_key() override;

  // Routes a fault of the program's own (a bad access, an abort) to a handler that gives
  // the terminal its mode back at once and then lets the signal end the process.
  static void catch_fault(int sig);

 private:
  static void on_fault(int sig);
  // The signal receiver's call, on its own thread: wakes the main thread's wait.
  static void wake(void* self);
  void drain_wake();
  // Acts on the signals that came since the last look; true when the terminal lost what
  // it showed (a resume or a resize) and must be drawn again. Throws RunEnded once the run
  // has ended.
  bool service_signals();
  // Throws RunEnded when the run has ended, acting on nothing else.
  void end_if_ended();
  void suspend();
  bool in_foreground() const;
  // After a stop: the terminal's raw mode again, if the process is in the foreground.
  void take_back();
  void draw(const Machine& m);
  // The way out still holds too much of the frames already sent for another one to go.
  bool line_busy();
  // A change of the screen has not gone out yet (the line was busy).
  bool frame_held(const Machine& m) const;
  // The screen differs from the last frame sent in its colours alone (the DAC).
  bool only_colours_differ(const Machine& m) const;
  // Writes `bytes`, unless the process is in the background.
  void write_all(const std::string& bytes);
  // Writes `bytes` wherever the process is: the way back to the shell's screen.
  void send(const std::string& bytes);
  bool query_size();
  void show_size_notice();
  void wait_for_size(Machine& m);
  // Forgets what the terminal shows: the next present draws every cell.
  void repaint_all();
  void read_input(Machine& m);
  // Whether the PC's keyboard buffer has room for another key; while it has none, the input
  // is left unread, so that a connection holds back whatever more is sent.
  static bool has_room(const Machine& m);
  // The descriptor to wait on for input: none while the buffer is full, the input has ended
  // or the process is in the background.
  int input_to_wait_on(const Machine& m) const;
  void decode_pending(Machine& m, bool final);
  void leave_screen(const Machine* m);
  void hang_up();
  // Ends the run at the next look, for `why`.
  void end_run(RunEnd why);
  // The time and idle limits, when one has run out.
  void check_limits();

  Transport& transport_;
  int in_fd_;
  int out_fd_;
  bool utf8_;
  FrameRenderer renderer_;
  std::chrono::steady_clock::time_point epoch_{std::chrono::steady_clock::now()};
  int wake_fd_{-1};                  // an eventfd the signal receiver writes to
  std::optional<RunEnded> ended_{};  // how the run ended, once it has
  bool leaving_{false};              // giving the terminal back: nothing may end the run again
  bool raw_{false};
  bool restored_{false};
  bool gone_{false};
  bool away_{false};  // continued in the background: nothing is drawn until `fg`
  int columns_{0};
  int rows_{0};
  bool size_ok_{true};
  std::uint64_t shown_generation_{~0ull};
  // The screen's generation first seen by a draw, and when: how long it has stood.
  std::uint64_t seen_generation_{~0ull};
  std::int64_t seen_since_us_{0};
  // What the last frame sent showed, but for the colours; nothing after a repaint.
  struct Sent {
    VideoMemory video{};
    int cursor_x{0};
    int cursor_y{0};
    int left{0};
    int top{0};
    CursorType cursor_type{CursorType::normal};
  };
  std::optional<Sent> sent_{};
  std::string pending_{};  // input bytes not yet decoded
  std::int64_t last_input_us_{0};
  // Since when the program has waited for a key that has not come; nothing while it has not.
  std::optional<std::int64_t> idle_since_us_{};
  bool input_ended_{false};  // the other end sends no more, but may still read
  bool board_terminal_{false};
  bool doorway_on_{false};
  bool drawn_once_{false};
  std::optional<std::int64_t> run_limit_us_{};
  std::optional<std::int64_t> idle_limit_us_{};
};
