// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual console of the tests: a clock that only moves when the program waits, keys
// from a script, and a record of what the screen showed. Like the product's backends it
// sees the machine only where the program waits: at each present it compares the cells and
// the DAC with what it showed last, and each wait arrives as a deadline on its own clock.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/dac.h"
#include "console/machine.h"
#include "console/video.h"

// Thrown when the program waits for a key that the script does not hold (at once for a
// blocking read; for a polling loop, once ten virtual minutes have passed the last key).
struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("the program waits for a key the script does not hold") {}
};

// A cell that a frame showed with new contents, in screen coordinates.
struct CellShown {
  int column{0};
  int row{0};
  std::uint8_t ch{0};
  std::uint8_t attr{0};
  friend bool operator==(const CellShown&, const CellShown&) = default;
};

// A DAC entry that a frame showed with a new colour.
struct DacShown {
  int index{0};
  DacEntry rgb{};
  friend bool operator==(const DacShown&, const DacShown&) = default;
};

// One entry of the record. Each present adds the cells that changed since the last one, in
// screen order, then the DAC entries that changed, in index order; each wait the program
// then makes adds a wait: timed (a delay or a retrace wait, with its length) or for a key.
struct ConsoleEvent {
  enum class Kind { cell, dac, wait } kind{Kind::cell};
  CellShown cell{};
  DacShown dac{};
  static constexpr std::int64_t until_a_key = -1;
  std::int64_t wait_us{0};  // the length asked for, or until_a_key

  static ConsoleEvent shown(CellShown c) { return {Kind::cell, c, {}, 0}; }
  static ConsoleEvent shown(DacShown d) { return {Kind::dac, {}, d, 0}; }
  static ConsoleEvent waited(std::int64_t us) { return {Kind::wait, {}, {}, us}; }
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
  void present(const Machine& m) override;
  void wait_input(Machine& m, std::int64_t deadline_us) override;
  void beep() override { ++beeps_; }
  void scene(Scene s) override { scenes_.push_back(s); }

  // The record so far, ending with a look at the screen as it is now, as the frame after
  // the program's last step would show it.
  const std::vector<ConsoleEvent>& events();
  // The length of every timed wait, in milliseconds: the program's delays. A wait of no
  // whole number of milliseconds (a retrace wait) is no delay: it throws.
  std::vector<unsigned> delays();
  // Looks at the screen, then forgets the record: what follows shows only later changes.
  void clear_events();
  int beeps() const { return beeps_; }
  // The scenes the show came to, in order.
  const std::vector<Scene>& scenes() const { return scenes_; }
  std::size_t keys_left() const { return script_.size() - next_key_; }

 private:
  struct ScriptedKey {
    std::int64_t time_us{0};
    std::uint16_t code{0};
  };
  static constexpr std::int64_t idle_limit_us = 600'000'000;  // ten minutes
  void record_changes(const Machine& m);
  void record_wait(std::int64_t deadline_us);

  std::int64_t now_us_{0};
  std::vector<ScriptedKey> script_{};
  std::size_t next_key_{0};
  std::vector<ConsoleEvent> events_{};
  // What the last present showed.
  VideoMemory shown_video_{};
  Dac shown_dac_{};
  // A present came since the last wait: the next wait is a new one, not the same wait
  // taken up again after a key arrived early.
  bool presented_{false};
  int beeps_{0};
  std::vector<Scene> scenes_{};
};

// The BIOS code of a byte typed on its own.
std::uint16_t key_code_of(char c);
