// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/console.h"

#include <limits>
#include <stdexcept>

namespace console {
namespace {

struct Active {
  Machine machine{};
  Pacing pacing{};
  Backend* backend{nullptr};
};

Active& active() {
  static Active a;
  return a;
}

}  // namespace

void attach(Backend& b) {
  active().machine = Machine{};
  active().pacing = Pacing{};
  active().backend = &b;
}

void detach() {
  active().backend = nullptr;
}

Machine& machine() {
  return active().machine;
}

Pacing& pacing() {
  return active().pacing;
}

Backend& backend() {
  if (!active().backend) throw std::logic_error("no console attached");
  return *active().backend;
}

void touch() {
  // bioskey compares this count too: a change since its last empty poll means the program has
  // drawn and is not merely spinning on the keyboard.
  ++active().machine.generation;
}

void wait_until(std::int64_t deadline_us) {
  Backend& b = backend();
  // Comes before the clock is checked, so even a deadline already past, as after delay(0), shows
  // what was drawn.
  b.present(machine());
  while (b.now_us() < deadline_us) b.wait_input(machine(), deadline_us);
}

void wait_for_key() {
  Backend& b = backend();
  b.present(machine());
  // Only a real wait ends the delay chain and tells the backend that the user is awaited; a key
  // already queued does neither.
  if (machine().keys.empty()) {
    pacing().end_delay_chain();
    b.waiting_for_key();
  }
  while (machine().keys.empty()) b.wait_input(machine(), std::numeric_limits<std::int64_t>::max());
}

void enter(Scene s) {
  backend().scene(s);
}

}  // namespace console
