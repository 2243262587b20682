// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA's palette and retrace, as the palette code reaches them: read one DAC entry,
// write one DAC entry, test the vertical-retrace flag.
#pragma once

#include <cstdint>

// Reads DAC entry `index` (0-255): red, green, blue, 6 bits each.
void dac_read_entry(int index, std::uint8_t rgb[3]);
// Writes DAC entry `index`; every cell whose colour maps to it changes at once.
void dac_write_entry(int index, const std::uint8_t rgb[3]);

// Input status register 1, bit 3: true while a vertical retrace is in progress. The flag
// rises about 70 times a second. A read that finds it clear sleeps until it rises (and
// reports the clear it saw), so a loop waiting for the retrace costs no CPU.
bool vertical_retrace();
