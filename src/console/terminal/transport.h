// SPDX-License-Identifier: GPL-2.0-or-later
// What the terminal backend talks through: the bytes in and out, and what the other end is.
// Two kinds: the controlling terminal (a tty, with its mode, its window size and job
// control), and a connection that a bulletin board hands the program (a socket, or pipes on
// stdin and stdout), which has none of these and always shows 80 x 25.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/line_meter.h"
#include "console/terminal/telnet.h"

enum class IoStatus {
  ok,           // done, or nothing to do for now
  interrupted,  // a signal came first: what is not sent yet is kept for flush()
  closed,       // the other end has gone: end of input, a reset, a broken pipe
};

struct TerminalSize {
  int columns{0};
  int rows{0};
};

class Transport {
 public:
  virtual ~Transport() = default;

  // Readies both ends for the run: raw mode for a tty, non-blocking descriptors for a
  // connection. False when that fails (errno says why).
  virtual bool open() = 0;
  // Gives the descriptors back as open() found them. Harmless when called twice.
  virtual void close() = 0;

  // The descriptors to wait on: input to read, output to write while output_pending().
  virtual int input_fd() const = 0;
  virtual int output_fd() const = 0;

  // Appends to `out` what one read gives once input_fd is readable; never blocks.
  virtual IoStatus read(std::string& out) = 0;
  // Hands `bytes` to the other end, after any bytes kept from before. A tty takes them all
  // before this returns, unless a signal comes first; a connection sends what the peer takes
  // now and keeps the rest, so that a caller who has stopped reading holds the run up no
  // longer than its next wait.
  virtual IoStatus write(std::string_view bytes) = 0;
  // Sends kept bytes: on a tty all of them (unless a signal comes first), on a connection
  // what the peer takes now.
  virtual IoStatus flush() = 0;
  bool output_pending() const { return !queued_.empty(); }
  // Bytes handed over that have not reached the other end yet, as far as can be told: those
  // kept here, and those the kernel still holds for it (a tty's output queue, a socket's
  // unsent data, a pipe's contents), or, where the line's rate is known and says more, those
  // the line cannot have carried yet. The show paces its frames by this; each call is a look
  // at how the line drains.
  std::size_t unsent_bytes();
  // How many bytes a second the line to the other end carries, where that is known (as the
  // board tells it, or as the line was measured where it carries clearly less); 0 where it
  // is not (the line is as fast as its queues say).
  virtual int line_bytes_per_s() const { return 0; }
  // A tty's write that waits for room gives up, answering `interrupted`, once `fd` is
  // readable (the signal receiver's wake-up); -1: it waits until all is taken.
  void interrupt_on(int fd) { interrupt_fd_ = fd; }
  // At the end of the run: sends what is kept until all is gone, the other end goes, or
  // `timeout_ms` has passed.
  virtual IoStatus drain(int timeout_ms) = 0;

  // The other end's screen size, where it can tell (a tty's window size).
  virtual std::optional<TerminalSize> size() const = 0;
  // A tty: its mode is the user's shell's too, and it is suspended and resumed with the job.
  virtual bool is_terminal() const = 0;
  // Whether the process may use the connection now: a terminal is held by one process group
  // at a time (the shell's own while a job is in the background); any other always.
  virtual bool in_foreground() const { return true; }
  // The tty's mode as open() found it, to be given back; nothing for a connection.
  virtual const termios* saved_mode() const { return nullptr; }

 protected:
  // Sends from the front of queued_ what `fd` takes without blocking; a socket is written
  // without raising SIGPIPE.
  IoStatus send_queued(int fd, bool socket);

  // What has left this process but not reached the other end: the part of unsent_bytes()
  // that the kernel, or the line, holds.
  virtual std::size_t on_the_way_bytes() = 0;

  std::string queued_{};  // bytes for the other end that it has not taken yet
  int interrupt_fd_{-1};
};

// The controlling terminal on two descriptors (stdin and stdout).
class TtyTransport final : public Transport {
 public:
  TtyTransport(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

  // Saves the terminal's mode and switches to raw input; keeps signals (Ctrl-C, Ctrl-Z).
  bool open() override;
  // Puts the saved mode back.
  void close() override;
  int input_fd() const override { return in_fd_; }
  int output_fd() const override { return out_fd_; }
  IoStatus read(std::string& out) override;
  IoStatus write(std::string_view bytes) override;
  IoStatus flush() override;
  IoStatus drain(int) override { return flush(); }
  std::optional<TerminalSize> size() const override;
  bool is_terminal() const override { return true; }
  bool in_foreground() const override;
  const termios* saved_mode() const override { return saved_ ? &saved_mode_ : nullptr; }

 private:
  std::size_t on_the_way_bytes() override;

  int in_fd_;
  int out_fd_;
  termios saved_mode_{};
  bool saved_{false};
  bool raw_{false};
};

// How the bytes of a connection are framed.
enum class Framing {
  telnet,  // a telnet session: commands stripped, 0xFF doubled, CR NUL and CR LF one Enter
  plain,   // bytes as they are, but for CR NUL and CR LF, which are one Enter there too
};

// A board's connection: one socket on both descriptors, or a pair of pipes.
class ConnectionTransport final : public Transport {
 public:
  // `line_bytes_per_s`: how fast the caller's line carries bytes, as the board tells (his
  // connection's rate); 0: not known. Bytes the kernel has sent may still sit in buffers on
  // the way (a modem's, the caller's own), where no queue of this machine shows them. A
  // board may tell more than the line carries: the line is measured as it drains, and paced
  // by what it was found to carry where that is clearly less (see LineMeter).
  ConnectionTransport(int in_fd, int out_fd, Framing framing, int line_bytes_per_s = 0)
      : in_fd_(in_fd),
        out_fd_(out_fd),
        framing_(framing),
        filter_(framing == Framing::telnet),
        meter_(line_bytes_per_s) {}

  // Makes both descriptors non-blocking, remembering their flags. A TCP socket's send buffer
  // is made small, so that what the caller has not taken yet waits where unsent_bytes() sees
  // it rather than in a buffer the kernel would grow to megabytes.
  bool open() override;
  // Restores the descriptors' flags and the socket's send buffer, so the board gets them
  // back as it gave them.
  void close() override;
  int input_fd() const override { return in_fd_; }
  int output_fd() const override { return out_fd_; }
  IoStatus read(std::string& out) override;
  IoStatus write(std::string_view bytes) override;
  IoStatus flush() override;
  IoStatus drain(int timeout_ms) override;
  std::optional<TerminalSize> size() const override { return std::nullopt; }
  bool is_terminal() const override { return false; }
  int line_bytes_per_s() const override { return meter_.bytes_per_s(); }

 private:
  using Clock = std::chrono::steady_clock;
  std::size_t on_the_way_bytes() override;
  // What the kernel still holds for the caller.
  std::size_t queued_in_kernel_now() const;
  // What the line has not carried yet of the bytes the kernel took, at its rate.
  std::size_t on_the_line(Clock::time_point now) const;
  // Shows the meter how the way out stands now (`queued`: what the kernel holds): where the
  // board tells the line's rate, at every look and just before and after every write.
  void look(Clock::time_point now, std::size_t queued);
  // The peer's receive window, where the socket is TCP and the kernel tells it.
  std::optional<LineLook::Window> peer_window() const;

  int in_fd_;
  int out_fd_;
  Framing framing_;
  telnet::InputFilter filter_;
  bool socket_{false};
  bool tcp_{false};
  LineMeter meter_;
  std::uint64_t handed_bytes_{0};  // bytes the kernel has taken, in all
  std::uint64_t left_bytes_{0};    // of those, the bytes that have left the machine
  double line_backlog_bytes_{0};   // on the line at line_since_
  Clock::time_point line_since_{};
  int saved_send_buffer_{-1};  // the socket's send buffer as open() found it, in bytes
  int saved_in_flags_{-1};
  int saved_out_flags_{-1};
  bool closed_{false};
};
