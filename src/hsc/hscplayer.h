// HSCPLAYER: the player layer, one entry point with a function code, as the program's FM
// music kit offers it. The card is an emulated OPL chip; the tune plays in the background,
// its ticks counted in samples inside the audio device's callback, or, where no device
// opens, run unheard on time by a sleeping thread.
#pragma once

#include <cstdint>

namespace hsc {
class ChipEventSink;
}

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

// From now on `sink` (or nobody, when null) hears every reset, register write and change of
// loudness the card makes, at its sample: how a show seen elsewhere plays the tune on a chip
// of its own. Call it before HSC_START, never while the tune plays.
void listen_to_card(hsc::ChipEventSink* sink);
