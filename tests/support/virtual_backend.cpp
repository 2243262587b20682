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
  shown_video_ = console::machine().video;
  shown_dac_ = console::machine().dac;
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

void VirtualBackend::present(const Machine& m) {
  record_changes(m);
  presented_ = true;
}

void VirtualBackend::record_changes(const Machine& m) {
  for (int row = 1; row <= screen_rows; ++row)
    for (int column = 1; column <= screen_columns; ++column) {
      const auto i = static_cast<std::size_t>(cell_index(column, row));
      if (m.video[i] == shown_video_[i]) continue;
      events_.push_back(
          ConsoleEvent::shown(CellShown{column, row, m.video[i].ch, m.video[i].attr}));
      shown_video_[i] = m.video[i];
    }
  for (std::size_t i = 0; i < m.dac.size(); ++i) {
    if (m.dac[i] == shown_dac_[i]) continue;
    events_.push_back(ConsoleEvent::shown(DacShown{static_cast<int>(i), m.dac[i]}));
    shown_dac_[i] = m.dac[i];
  }
}

void VirtualBackend::record_wait(std::int64_t deadline_us) {
  // A wait that is over before it starts is a poll, and a wait taken up again after a key
  // came early is the same wait.
  if (!presented_ || deadline_us <= now_us_) return;
  presented_ = false;
  events_.push_back(ConsoleEvent::waited(deadline_us == std::numeric_limits<std::int64_t>::max()
                                             ? ConsoleEvent::until_a_key
                                             : deadline_us - now_us_));
}

void VirtualBackend::wait_input(Machine& m, std::int64_t deadline_us) {
  record_wait(deadline_us);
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

const std::vector<ConsoleEvent>& VirtualBackend::events() {
  record_changes(console::machine());
  return events_;
}

void VirtualBackend::clear_events() {
  record_changes(console::machine());
  events_.clear();
}

std::vector<unsigned> VirtualBackend::delays() {
  std::vector<unsigned> out;
  for (const auto& e : events()) {
    if (e.kind != ConsoleEvent::Kind::wait || e.wait_us == ConsoleEvent::until_a_key) continue;
    if (e.wait_us % 1000 != 0)
      throw std::logic_error("a wait of " + std::to_string(e.wait_us) + " us is no delay");
    out.push_back(static_cast<unsigned>(e.wait_us / 1000));
  }
  return out;
}
