// SPDX-License-Identifier: GPL-2.0-or-later
// What shows the machine and feeds it keys and time: the terminal (the product) or the
// virtual backend of the tests.
#pragma once

#include <cstdint>

struct Machine;

class Backend {
 public:
  virtual ~Backend() = default;

  // Microseconds on the backend's clock.
  virtual std::int64_t now_us() = 0;
  // Shows the machine's screen; called at every wait.
  virtual void present(const Machine& m) = 0;
  // Waits until deadline_us or until a key has arrived, whichever comes first, putting
  // arrived keys at the end of m.keys. May return early; callers loop.
  virtual void wait_input(Machine& m, std::int64_t deadline_us) = 0;
  virtual void beep() = 0;

  // Observation points for the tests' record of what the program did.
  virtual void note_put(int /*column*/, int /*row*/, std::uint8_t /*ch*/, std::uint8_t /*attr*/) {}
  virtual void note_delay(unsigned /*ms*/) {}
  virtual void note_dac_write(int /*index*/, const std::uint8_t* /*rgb*/) {}
};
