/*
 * Runs a console on a simulated clock with scripted keys and keeps a record of what the program
 * did. An instance is the attached console backend from its construction to its destruction. Keys
 * are queued in a script with due times, and wait_input hands them to the machine, moving the
 * clock straight to the key or the deadline instead of sleeping. The note_ methods record cell
 * writes, delays and DAC writes for later inspection, while cell and row_text read the current
 * video memory.
 */
#include "console/virtual_backend.h"

#include <algorithm>
#include <limits>

#include "console/console.h"

namespace {

// PC scan codes of the printable ASCII characters 0x20-0x7E (US layout).
constexpr std::uint8_t ascii_scan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29};

}  // namespace

// Puts the scan code in the high byte and the character in the low one: 'a' gives 0x1E61. The cast
// to unsigned keeps bytes from 0x80 up from turning negative where char is signed.
std::uint16_t key_code_of(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u == '\r') return 0x1C0D;
  if (u == '\n') return 0x1C0A;
  if (u == 8) return 0x0E08;
  if (u == 27) return 0x011B;
  if (u >= 0x20 && u <= 0x7E) return static_cast<std::uint16_t>(ascii_scan[u - 0x20] << 8 | u);
  return u;  // other bytes: a character with no key of its own
}

VirtualBackend::VirtualBackend() {
  console::attach(*this);
}

VirtualBackend::~VirtualBackend() {
  console::detach();
}

// The keys are stamped with the current simulated time, so they are already due when the script
// reaches them.
void VirtualBackend::type_keys(std::initializer_list<std::uint16_t> codes) {
  for (auto c : codes) script_.push_back({now_us_, c});
}

void VirtualBackend::type_text(const std::string& text) {
  for (char c : text) script_.push_back({now_us_, key_code_of(c)});
}

// Only the part not yet delivered is sorted, so next_key_ still points past the keys already
// given. The stable sort keeps keys with equal times in the order they were scripted.
void VirtualBackend::key_at(std::int64_t time_ms, std::uint16_t code) {
  script_.push_back({time_ms * 1000, code});
  std::stable_sort(
      script_.begin() + static_cast<std::ptrdiff_t>(next_key_), script_.end(),
      [](const ScriptedKey& a, const ScriptedKey& b) { return a.time_us < b.time_us; });
}

void VirtualBackend::wait_input(Machine& m, std::int64_t deadline_us) {
  if (next_key_ < script_.size() && script_[next_key_].time_us <= deadline_us) {
    // An overdue key must not turn the clock back, hence the maximum.
    now_us_ = std::max(now_us_, script_[next_key_].time_us);
    // Every key due by now arrives together, as type-ahead does.
    while (next_key_ < script_.size() && script_[next_key_].time_us <= now_us_)
      m.keys.push_back(script_[next_key_++].code);
    return;
  }
  // A program that waits for a key the script will never give would wait forever: a blocking
  // read fails at once, a polling loop once the clock has run far past the last key.
  if (next_key_ == script_.size()) {
    // The largest deadline stands for a read with no time limit.
    if (deadline_us == std::numeric_limits<std::int64_t>::max()) throw OutOfKeys{};
    const std::int64_t last_key_us = script_.empty() ? 0 : script_.back().time_us;
    if (deadline_us - last_key_us > idle_limit_us) throw OutOfKeys{};
  }
  // No key falls due in time, so the whole wait passes at once: from 5 ms with a deadline of 20 ms
  // the clock goes to 20 ms, and a key set for 30 ms stays in the script.
  now_us_ = std::max(now_us_, deadline_us);
}

// Cell writes and delays share one list, which keeps their order relative to each other; DAC
// writes go to a list of their own.
void VirtualBackend::note_put(int column, int row, std::uint8_t ch, std::uint8_t attr) {
  events_.push_back({ConsoleEvent::Kind::put, {column, row, ch, attr}, 0});
}

void VirtualBackend::note_delay(unsigned ms) {
  events_.push_back({ConsoleEvent::Kind::delay, {}, ms});
}

void VirtualBackend::note_dac_write(int index, const std::uint8_t* rgb) {
  dac_writes_.push_back({static_cast<std::uint8_t>(index), rgb[0], rgb[1], rgb[2]});
}

std::vector<unsigned> VirtualBackend::delays() const {
  std::vector<unsigned> out;
  for (const auto& e : events_)
    if (e.kind == ConsoleEvent::Kind::delay) out.push_back(e.delay_ms);
  return out;
}

Cell VirtualBackend::cell(int column, int row) {
  return console::machine().video[cell_index(column, row)];
}

// Both end columns are included; a from_column beyond to_column gives an empty string.
std::string VirtualBackend::row_text(int row, int from_column, int to_column) {
  std::string s;
  for (int x = from_column; x <= to_column; ++x) s += static_cast<char>(cell(x, row).ch);
  return s;
}
