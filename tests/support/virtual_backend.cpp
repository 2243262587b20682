// SPDX-License-Identifier: GPL-2.0-or-later
#include "virtual_backend.h"

#include <algorithm>
#include <limits>
#include <span>

#include "console/console.h"
#include "console/terminal/keydecode.h"

std::uint16_t key_code_of(char c) {
  // As the terminal's own keyboard decoder reads the byte, on its own.
  const auto byte = static_cast<unsigned char>(c);
  const keys::Decoded d = keys::decode(std::span(&byte, 1), false, true);
  return d.result == keys::Decode::key ? d.code : byte;
}

VirtualBackend::VirtualBackend() {
  console::attach(*this);
}

VirtualBackend::~VirtualBackend() {
  console::detach();
}

void VirtualBackend::type_keys(std::initializer_list<std::uint16_t> codes) {
  for (auto c : codes) script_.push_back({now_us_, c});
}

void VirtualBackend::type_text(const std::string& text) {
  for (char c : text) script_.push_back({now_us_, key_code_of(c)});
}

void VirtualBackend::key_at(std::int64_t time_ms, std::uint16_t code) {
  script_.push_back({time_ms * 1000, code});
  std::stable_sort(
      script_.begin() + static_cast<std::ptrdiff_t>(next_key_), script_.end(),
      [](const ScriptedKey& a, const ScriptedKey& b) { return a.time_us < b.time_us; });
}

void VirtualBackend::wait_input(Machine& m, std::int64_t deadline_us) {
  if (next_key_ < script_.size() && script_[next_key_].time_us <= deadline_us) {
    now_us_ = std::max(now_us_, script_[next_key_].time_us);
    // Every key due by now arrives together, as type-ahead does.
    while (next_key_ < script_.size() && script_[next_key_].time_us <= now_us_)
      m.keys.push_back(script_[next_key_++].code);
    return;
  }
  // A program that waits for a key the script will never give would wait forever: a blocking
  // read fails at once, a polling loop once the clock has run far past the last key.
  if (next_key_ == script_.size()) {
    if (deadline_us == std::numeric_limits<std::int64_t>::max()) throw OutOfKeys{};
    const std::int64_t last_key_us = script_.empty() ? 0 : script_.back().time_us;
    if (deadline_us - last_key_us > idle_limit_us) throw OutOfKeys{};
  }
  now_us_ = std::max(now_us_, deadline_us);
}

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
