// SPDX-License-Identifier: GPL-2.0-or-later
#include "palette/palette.h"

#include <cstdint>

#include "console/vga.h"

namespace {
constexpr int palette_entries = 256;
constexpr int palette_bytes = palette_entries * 3;
constexpr int fade_steps = 64;
}  // namespace

void WaitVerticalRetrace() {
  // Without this first wait, repeated calls within one retrace would all return at once and the
  // fade would lose its pace.
  while (vertical_retrace()) {
  }
  while (!vertical_retrace()) {
  }
}

void GetPalette(unsigned char* palettebuffer) {
  for (int i = 0; i < palette_entries; ++i) dac_read_entry(i, palettebuffer + 3 * i);
}

void SetPalette(const unsigned char* palettebuffer) {
  for (int i = 0; i < palette_entries; ++i) dac_write_entry(i, palettebuffer + 3 * i);
}

void FadeOutPalette(short speed) {
  unsigned char temppalette[palette_bytes];
  GetPalette(temppalette);
  for (int step = 0; step < fade_steps; ++step) {
    // Each component stops at 0 on its own: a 10 is black after ten steps, a 63 after 63.
    for (unsigned char& intensity : temppalette)
      if (intensity > 0) --intensity;
    // With a speed of 0 or less nothing waits.
    for (int i = 0; i < speed; ++i) WaitVerticalRetrace();
    SetPalette(temppalette);
  }
}
