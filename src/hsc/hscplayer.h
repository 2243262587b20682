// SPDX-License-Identifier: GPL-2.0-or-later
// HSCPLAYER: the player layer, one entry point with a function code, as the program's FM
// music kit offers it. The card is an emulated OPL chip; the tune plays in the background,
// its ticks counted in samples inside the audio device's callback, or, where no device
// opens, run unheard from the clock whenever the player is asked, so that nothing wakes
// while the show waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "hsc/fm_card.h"

enum class HscCode : std::uint8_t {
  HSC_START = 0,   // play the module at `module` from its first order entry
  HSC_STOP = 2,    // stop: no tick runs after the call, the card is silent
  HSC_FADE = 3,    // fade to silence over 63 ticks, then run on silently until the stop
  HSC_DETECT = 4,  // search and self-test the card at `base_port` (0: the usual ports)
};

// `module` is the address of an HSC-Tracker module, read in place until the stop.
// `tick_play_flag` and `old_tick_flag` choose, on the PC, whether the tune plays inside
// the timer tick and whether the timer routine found before the start is still called; the
// emulated card always plays inside its own tick and has no earlier routine, so any value
// means the same. Answers, for HSC_DETECT, whether the card was found; for HSC_START,
// whether the tune started; for the others, true.
bool HSCPLAYER(HscCode code, const unsigned char* module = nullptr, std::uint8_t tick_play_flag = 0,
               std::uint8_t old_tick_flag = 0, std::uint16_t base_port = 0);

namespace hsc {

// Fits the card that HSCPLAYER searches for and plays on: each search self-tests a fresh
// chip made by `make_chip`, and the tune plays on another. Until one is fitted, the card is
// built on the program's own chip. Stops what plays; the new card is found by a search.
void fit_fm_card(ChipMaker make_chip);

class ChipEventSink;

// From now on `sink` (or nobody, when null) hears every reset, register write and change of
// loudness the card makes, at its sample: how a show seen elsewhere plays the tune on a chip
// of its own. Not while an audio device plays the tune: its ticks run on the device's thread.
void listen_to_card(ChipEventSink* sink);

// Where the tune plays unheard, tells the card's listener ahead of time what the card will
// do: past `at_least` it has heard already, or else it is told until `as_far`. The tune is
// the same until the show changes it, so the listener need not be woken for every tick; a
// fade, a stop or a start voids what it was told after its own moment (the listener hears
// ChipEventSink::replace_after there), and the listener hears what happens instead. Answers
// until when the listener has heard; nothing where no unheard tune plays (none started, it
// stopped, or a device hears it) or nobody listens.
std::optional<std::chrono::steady_clock::time_point> tell_unheard_ahead(
    std::chrono::steady_clock::time_point at_least, std::chrono::steady_clock::time_point as_far);

}  // namespace hsc
