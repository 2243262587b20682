// SPDX-License-Identifier: GPL-2.0-or-later
// How a run ends: the program's own way (its farewell), or from outside. Every end is a
// RunEnded value thrown from where it is found (a console's wait, the farewell, the card
// search, a refusal) and caught in main, which gives everything back in one order and
// returns the status.
#pragma once

#include <csignal>

enum class RunEnd {
  done,     // the farewell, no card, or an answer file that could not be saved
  refused,  // the run could not start: no terminal, no display, a caller the door cannot serve
  hang_up,  // the terminal, the window or the caller's connection went away (or SIGHUP)
  time,     // a door caller's minutes ran out
  idle,     // no key for the idle limit
  signal,   // another signal ended it
};

// The status of a run ended from outside but not by a signal: a hang-up's, 128 + SIGHUP.
inline constexpr int hang_up_status = 128 + SIGHUP;

struct RunEnded {
  RunEnd why{RunEnd::done};
  int status{0};
  // The signal that ended the run; once everything is given back the process ends by it, so
  // that a shell or make sees the interrupt. 0: the process returns the status.
  int signal{0};
  // The farewell ended the run, and what it left on the screen is the show's last: a console
  // with no prompt to keep it above (the window) keeps it until the user is done with it.
  bool last_screen{false};
};

// The program's own end, with its status.
inline RunEnded finished(int status) {
  return {RunEnd::done, status, 0};
}
// The farewell's end, with its status: its last screen stays.
inline RunEnded farewell_done(int status) {
  return {RunEnd::done, status, 0, true};
}
// A run that could not start, with its status; what went wrong is already on stderr.
inline RunEnded refused(int status) {
  return {RunEnd::refused, status, 0};
}
// An end from outside that is no signal: a hang-up, the time or the idle limit.
inline RunEnded ended_by(RunEnd why) {
  return {why, hang_up_status, 0};
}
// An end by a signal; a board signals the loss of its caller with SIGHUP, as a terminal's
// hang-up does.
inline RunEnded ended_by_signal(int sig) {
  return {sig == SIGHUP ? RunEnd::hang_up : RunEnd::signal, 128 + sig, sig};
}
