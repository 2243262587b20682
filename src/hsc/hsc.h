// SPDX-License-Identifier: GPL-2.0-or-later
// The background music: the built-in tune SPACE on the FM card, from the first screen to
// the last.
#pragma once

#include <cstdint>

// 1 once the FM card was found, 0 when not (and at load).
extern std::int16_t use_adlib;

// The address of SPACE as handed to the player, split the PC's way: `offset` holds the low
// 16 bits of the pointer and `segment` the next 16. They are the program's record of where
// the tune lies and nothing reads them back: on a flat address space the player is handed
// the whole pointer.
extern std::uint16_t offset;
extern std::uint16_t segment;

// Finds the card and starts SPACE; without a card (use_adlib 0) it starts nothing, and the
// caller ends the run. The run's teardown stops the tune first, however the run ends.
void startdatunes();

// Starts the fade to silence (about 3.5 s); the tune runs on silently until the stop.
void fadedatunes();

// Stops the tune and leaves the card silent; harmless when no tune plays.
void enddatunes();
