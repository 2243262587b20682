// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/run_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <new>
#include <thread>

namespace run_signals {
namespace {

// Every signal whose default action ends the process ends the run instead, with the last
// screen kept and everything given back; Ctrl-Z, a resize and a continue are acted on.
constexpr int ending_signals[] = {
    SIGINT,    SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int job_signals[] = {SIGTSTP, SIGWINCH, SIGCONT};

// How long the main thread waits, after its own stop, for the receiver to report the
// SIGCONT that continued it. The signal is pending by the time the process runs again, so
// this is only a bound for the case of a process continued by a debugger.
constexpr auto continue_report_timeout = std::chrono::seconds(1);

sigset_t taken_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : ending_signals) sigaddset(&set, sig);
#ifdef SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
#endif
  for (int sig : job_signals) sigaddset(&set, sig);
  return set;
}

struct Receiver {
  std::mutex mutex;
  std::condition_variable noted;
  Arrived arrived{};
  std::uint64_t continues{0};  // SIGCONTs noted since the start
  Wake wake{nullptr};
  void* wake_context{nullptr};
  bool quitting{false};
  std::thread thread;
  pid_t owner{0};  // the process the thread runs in
  // A library that ends the process with exit() runs this with the thread still waiting:
  // it ends with the process, where a joinable thread's destructor would abort it.
  ~Receiver() {
    if (thread.joinable()) thread.detach();
  }
};

Receiver& receiver() {
  static Receiver r;
  return r;
}

void note(Receiver& r, int sig) {
  switch (sig) {
    case SIGTSTP:
      r.arrived.stop = true;
      break;
    case SIGWINCH:
      r.arrived.resized = true;
      break;
    case SIGCONT:
      r.arrived.continued = true;
      ++r.continues;
      break;
    default:
      if (!r.arrived.ending) r.arrived.ending = sig;
  }
}

void receive(Receiver& r) {
  const sigset_t set = taken_set();
  for (;;) {
    siginfo_t info{};
    const int sig = sigwaitinfo(&set, &info);
    if (sig < 0) continue;  // EINTR: a stop and continue of the process
    std::lock_guard lock(r.mutex);
    if (r.quitting) return;
    note(r, sig);
    r.noted.notify_all();
    if (r.wake) r.wake(r.wake_context);
  }
}

}  // namespace

void block() {
  const sigset_t set = taken_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void start_receiver() {
  Receiver& r = receiver();
  if (r.owner == getpid() && r.thread.joinable()) return;
  // In a forked child the parent's receiver does not run, and its lock may have been held at
  // the fork: this process starts from a receiver of its own.
  if (r.owner != 0 && r.owner != getpid()) new (&r) Receiver{};
  r.owner = getpid();
  r.thread = std::thread(receive, std::ref(r));
}

void stop_receiver() {
  Receiver& r = receiver();
  if (!r.thread.joinable() || r.owner != getpid()) return;
  {
    std::lock_guard lock(r.mutex);
    r.quitting = true;
    r.wake = nullptr;
  }
  // A signal of the taken set, sent to the receiver alone, ends its wait; a resize has no
  // side effect of its own.
  pthread_kill(r.thread.native_handle(), SIGWINCH);
  r.thread.join();
}

void set_wake(Wake wake, void* context) {
  Receiver& r = receiver();
  std::lock_guard lock(r.mutex);
  r.wake = wake;
  r.wake_context = context;
}

Arrived take() {
  Receiver& r = receiver();
  std::lock_guard lock(r.mutex);
  const Arrived a = r.arrived;
  // An ending signal stays: every later look sees that the run is ending.
  r.arrived = Arrived{a.ending, false, false, false};
  return a;
}

int ending() {
  Receiver& r = receiver();
  std::lock_guard lock(r.mutex);
  return r.arrived.ending;
}

void stop_process() {
  Receiver& r = receiver();
  std::uint64_t before = 0;
  {
    std::lock_guard lock(r.mutex);
    before = r.continues;
  }
  // SIGTSTP's default action stops the whole process. It is sent to this thread alone and
  // unblocked here only for the moment of the stop; the receiver never sees it.
  struct sigaction dfl {
  }, old{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &old);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  pthread_kill(pthread_self(), SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);  // the process stops here until continued
  pthread_sigmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &old, nullptr);
  std::unique_lock lock(r.mutex);
  r.noted.wait_for(lock, continue_report_timeout, [&] { return r.continues > before; });
  r.arrived.continued = false;  // this resume is the caller's to act on, once
}

void end_process_by(int sig) {
  std::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  raise(sig);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
}

}  // namespace run_signals
