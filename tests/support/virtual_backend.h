// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual console of the tests: a clock that only moves when the program waits, keys
// from a script, and a record of every character written and every delay asked for.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/machine.h"

// Thrown when the program waits for a key that the script does not hold (at once for a
// blocking read; for a polling loop, once ten virtual minutes have passed the last key).
struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("the program waits for a key the script does not hold") {}
};

struct PutEvent {
  int column{0};
  int row{0};
  std::uint8_t ch{0};
  std::uint8_t attr{0};
  friend bool operator==(const PutEvent&, const PutEvent&) = default;
};

// One entry of the record: a character written at a screen position, or a delay.
struct ConsoleEvent {
  enum class Kind { put, delay } kind{Kind::put};
  PutEvent put{};
  unsigned delay_ms{0};
  friend bool operator==(const ConsoleEvent&, const ConsoleEvent&) = default;
};

class VirtualBackend : public Backend {
 public:
  // Attaches itself as the active console; detaches on destruction.
  VirtualBackend();
  ~VirtualBackend() override;
  VirtualBackend(const VirtualBackend&) = delete;
  VirtualBackend& operator=(const VirtualBackend&) = delete;

  // Keys that are typed at once (before the program starts waiting).
  void type_keys(std::initializer_list<std::uint16_t> codes);
  // Text typed byte by byte, each as the keyboard decoder reads it: '\r' is Enter, '\b'
  // Backspace, other ASCII the key that gives it.
  void type_text(const std::string& text);
  // A key typed at a given time on the virtual clock.
  void key_at(std::int64_t time_ms, std::uint16_t code);

  std::int64_t now_us() override { return now_us_; }
  void present(const Machine&) override {}
  void wait_input(Machine& m, std::int64_t deadline_us) override;
  void beep() override { ++beeps_; }
  void note_put(int column, int row, std::uint8_t ch, std::uint8_t attr) override;
  void note_delay(unsigned ms) override;
  void note_dac_write(int index, const std::uint8_t* rgb) override;

  const std::vector<ConsoleEvent>& events() const { return events_; }
  std::vector<unsigned> delays() const;
  void clear_events() { events_.clear(); }
  // Every DAC write, in order: entry, red, green, blue.
  const std::vector<std::array<std::uint8_t, 4>>& dac_writes() const { return dac_writes_; }
  int beeps() const { return beeps_; }
  std::size_t keys_left() const { return script_.size() - next_key_; }

 private:
  struct ScriptedKey {
    std::int64_t time_us{0};
    std::uint16_t code{0};
  };
  static constexpr std::int64_t idle_limit_us = 600'000'000;  // ten minutes
  std::int64_t now_us_{0};
  std::vector<ScriptedKey> script_{};
  std::size_t next_key_{0};
  std::vector<ConsoleEvent> events_{};
  std::vector<std::array<std::uint8_t, 4>> dac_writes_{};
  int beeps_{0};
};

// The BIOS code of a byte typed on its own.
std::uint16_t key_code_of(char c);
