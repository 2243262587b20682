// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/vga.h"

#include "console/console.h"
#include "console/retrace.h"

namespace {
// A port read on the ISA bus takes about a microsecond.
constexpr std::int64_t port_read_us = 1;
}  // namespace

void dac_read_entry(int index, std::uint8_t rgb[3]) {
  const DacEntry& e = console::machine().dac[index & 0xFF];
  rgb[0] = e.red;
  rgb[1] = e.green;
  rgb[2] = e.blue;
}

void dac_write_entry(int index, const std::uint8_t rgb[3]) {
  console::machine().dac[index & 0xFF] =
      DacEntry{static_cast<std::uint8_t>(rgb[0] & 0x3F), static_cast<std::uint8_t>(rgb[1] & 0x3F),
               static_cast<std::uint8_t>(rgb[2] & 0x3F)};
  console::touch();
}

bool vertical_retrace() {
  Pacing& p = console::pacing();
  // A read that slept until a retrace began sees that retrace at its next read, however
  // late the sleep ended: a wake-up can come later than the short sync pulse lasts.
  if (p.retrace_caught) {
    p.retrace_caught = false;
    return true;
  }
  const std::int64_t now = console::backend().now_us();
  p.end_delay_chain();  // the display paces this wait, not the delays
  if (in_retrace(now)) {
    console::wait_until(now + port_read_us);
    return true;
  }
  console::wait_until(next_retrace_start_us(now));
  p.retrace_caught = true;
  return false;
}
