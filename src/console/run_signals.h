// SPDX-License-Identifier: GPL-2.0-or-later
// The run's asynchronous signals, in one place. They are blocked in every thread of the
// process (main blocks them first, before any thread exists, and every thread it or a
// library starts inherits the mask), and one receiver thread takes them with sigwaitinfo,
// notes them for the main thread and calls the active backend's wake-up, so that a wait in
// a terminal's poll or in a window's returns at once. The main thread acts on them at
// its next look; no handler ever runs in the middle of the program's own code.
//
// Faults (a bad access, an abort) are not among them: they stay synchronous handlers that
// give the terminal back on the spot.
#pragma once

namespace run_signals {

// What came since the last look.
struct Arrived {
  int ending{0};          // the first signal that ends the run (SIGINT, SIGTERM, ...); 0: none
  bool stop{false};       // SIGTSTP: Ctrl-Z, or a stop sent from outside
  bool resized{false};    // SIGWINCH
  bool continued{false};  // SIGCONT
};

// Blocks the signals the receiver takes in the calling thread. main's first step.
void block();

// Starts the receiver thread; harmless when it runs already. After a fork, the child calls
// it again: only the forking thread lives on in a child.
void start_receiver();
// Ends the receiver thread and waits for it. Signals that come later stay pending.
void stop_receiver();

// Called on the receiver thread after each signal is noted: a backend's way of waking the
// main thread's wait. Set it with nullptr to call nothing. The function must be safe to call
// from another thread.
using Wake = void (*)(void* context);
void set_wake(Wake wake, void* context);

// Takes what came since the last look. An ending signal is never taken away: every later
// look sees it too.
Arrived take();
// The signal that has ended the run, if one has (0: none), leaving the rest for take().
int ending();

// Stops the process as Ctrl-Z does, from the main thread: the stop is SIGTSTP's own, so the
// shell sees a job stopped from the keyboard. Returns once the process is continued, with
// the SIGCONT that continued it already taken: the caller takes the terminal back once.
void stop_process();

// Ends the process by `sig`, as if nothing had caught it: its default action restored,
// unblocked, raised. For the end of main, once everything is given back. Returns only where
// the signal's default action does not end a process.
void end_process_by(int sig);

}  // namespace run_signals
