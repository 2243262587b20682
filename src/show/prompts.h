// SPDX-License-Identifier: GPL-2.0-or-later
// Form lines and answer fields.
#pragma once

// Draws `string` from (x, y), each character coloured by its class: capitals and dots light
// grey, ':' '/' '?' magenta, everything else dark grey, all on black. Leaves dark grey on
// black and the cursor after the last character.
void writeq(const char* string, int x, int y);

// Reads one answer field at (x, y) in white on black, taking at most size - 1 characters.
// `string` must hold size + 2 bytes; on return it starts with the answer, zero-terminated.
void readans(char* string, int size, int x, int y);
