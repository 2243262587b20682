// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/web_outbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <utility>

namespace web {

Outbox::Outbox() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Outbox::~Outbox() {
  if (fd_ >= 0) ::close(fd_);
}

void Outbox::append(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  std::lock_guard lock(mutex_);
  const bool was_empty = bytes_.empty();
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  // Only the step from empty to non-empty writes the eventfd. Later appends find it still
  // readable, since take() clears it under the same mutex.
  if (was_empty && fd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
  }
}

std::vector<std::uint8_t> Outbox::take() {
  std::lock_guard lock(mutex_);
  // Reading resets the counter. When nothing was queued, EFD_NONBLOCK makes the read return at
  // once instead of blocking with the mutex held.
  if (fd_ >= 0) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd_, &count, sizeof count);
  }
  return std::exchange(bytes_, {});
}

}  // namespace web
