// SPDX-License-Identifier: GPL-2.0-or-later
// Bytes for the page that another thread makes (the tune's register writes, made on the
// tick's thread), waiting for the session's one thread to send them. Appending wakes that
// thread's wait through an eventfd.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace web {

class Outbox {
 public:
  Outbox();
  ~Outbox();
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // From any thread: queues `bytes`, and wakes the wait when the box was empty.
  void append(std::span<const std::uint8_t> bytes);

  // Everything queued so far, in order; the box is empty after it. Also clears the wake-up.
  std::vector<std::uint8_t> take();

  // Readable while the box holds bytes that were not taken yet.
  int wake_fd() const { return fd_; }

 private:
  std::mutex mutex_;
  std::vector<std::uint8_t> bytes_;
  int fd_ = -1;
};

}  // namespace web
