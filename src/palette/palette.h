// SPDX-License-Identifier: GPL-2.0-or-later
// The display's colour palette: save, restore, and fade to black in time with the display.
// A palette buffer is 768 bytes: the 256 DAC entries in order, red, green, blue, 0 to 63.
#pragma once

// Returns when the next vertical retrace has begun (a retrace under way is waited out).
void WaitVerticalRetrace();
void GetPalette(unsigned char* palettebuffer);
void SetPalette(const unsigned char* palettebuffer);
// Fades the palette the DAC holds down to black in 64 steps of one unit each, waiting
// `speed` retraces before each step's write.
void FadeOutPalette(short speed);
