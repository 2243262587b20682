// What the terminal backend talks through: the bytes in and out, and what the other end is.
// Two kinds: the controlling terminal (a tty, with its mode, its window size and job
// control), and a connection that a bulletin board hands the program (a socket, or pipes on
// stdin and stdout), which has none of these and always shows 80 x 25.
#pragma once

#include <termios.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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
  ConnectionTransport(int in_fd, int out_fd, Framing framing)
      : in_fd_(in_fd), out_fd_(out_fd), framing_(framing), filter_(framing == Framing::telnet) {}

  // Makes both descriptors non-blocking, remembering their flags.
  bool open() override;
  // Restores the descriptors' flags, so the board gets them back as it gave them.
  void close() override;
  int input_fd() const override { return in_fd_; }
  int output_fd() const override { return out_fd_; }
  IoStatus read(std::string& out) override;
  IoStatus write(std::string_view bytes) override;
  IoStatus flush() override;
  IoStatus drain(int timeout_ms) override;
  std::optional<TerminalSize> size() const override { return std::nullopt; }
  bool is_terminal() const override { return false; }

 private:
  int in_fd_;
  int out_fd_;
  Framing framing_;
  telnet::InputFilter filter_;
  bool socket_{false};
  int saved_in_flags_{-1};
  int saved_out_flags_{-1};
  bool closed_{false};
};
