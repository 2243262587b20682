// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer harness for the telnet framing of a board's connection, built with -DKYX_FUZZ=ON
// by clang (see keydecode_fuzz.cpp). The first input byte picks telnet or plain framing and
// where the caller's bytes are split into two reads; the rest is what he sent.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "console/terminal/telnet.h"
#include "fuzz_check.h"

namespace {

std::string filtered(std::span<const std::uint8_t> bytes, std::size_t cut, bool commands) {
  telnet::InputFilter filter(commands);
  std::string out;
  filter.feed(bytes.first(cut), out);
  filter.feed(bytes.subspan(cut), out);
  return out;
}

// What the caller's data means once the Enter pairs are folded: a NUL or LF right after CR
// belongs to it.
std::string folded(std::string_view data) {
  std::string out;
  bool after_cr = false;
  for (const char c : data) {
    if (after_cr && (c == '\0' || c == '\n')) {
      after_cr = false;
      continue;
    }
    after_cr = c == '\r';
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool commands = (data[0] & 1) != 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const std::size_t cut = bytes.empty() ? 0 : (data[0] >> 1) % (bytes.size() + 1);
  // However the bytes are split into reads, the same data comes out, never more than went in.
  const std::string whole = filtered(bytes, bytes.size(), commands);
  check(filtered(bytes, cut, commands) == whole);
  check(whole.size() <= bytes.size());
  // What the door frames for the wire, a telnet peer reads back as it was sent.
  const std::string_view sent(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string wire;
  telnet::frame_output(sent, wire);
  const auto* w = reinterpret_cast<const std::uint8_t*>(wire.data());
  check(filtered({w, wire.size()}, wire.size(), true) == folded(sent));
  return 0;
}
