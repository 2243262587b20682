// SPDX-License-Identifier: GPL-2.0-or-later
// The FM card: one emulated OPL chip (our build of Nuked OPL3) and the card's output
// gain, which the fade lowers in 63rds. The chip never reads a clock: whoever owns the card
// asks it for samples, and register writes take effect at the sample where they are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class Copl;

namespace hsc {

inline constexpr int full_loudness_63rds = 63;

class FmCard {
 public:
  explicit FmCard(int sample_rate_hz);
  // A card on another emulated chip, which must already render at the card's rate (the
  // tests compare our chip with libadplug's own this way).
  explicit FmCard(std::unique_ptr<Copl> chip);
  ~FmCard();
  FmCard(const FmCard&) = delete;
  FmCard& operator=(const FmCard&) = delete;

  // The chip's register interface, as the player writes to it.
  Copl& registers();

  // Clears every chip register (all voices off, so the card is silent from the next sample)
  // and sets the loudness back to full.
  void reset();

  // One 63rd less loudness for every voice; at 0 the card is silent.
  void lower_loudness();
  int loudness_63rds() const { return loudness_63rds_; }

  // Synthesises `frames` stereo frames (left, right interleaved) at the current loudness.
  void render(std::int16_t* stereo, std::size_t frames);

 private:
  std::unique_ptr<Copl> chip_;
  int loudness_63rds_ = full_loudness_63rds;
};

// Makes a fresh emulated chip that renders at `rate_hz`: what a card is built on.
using ChipMaker = std::function<std::unique_ptr<Copl>(int rate_hz)>;

// The program's own chip: our build of Nuked OPL3.
std::unique_ptr<Copl> make_nuked_chip(int rate_hz);

// The card's self-test on a fresh chip: it comes up silent, and a test note rendered
// offline on it gives sound.
bool fm_card_passes_self_test(Copl& chip, int rate_hz);

}  // namespace hsc
