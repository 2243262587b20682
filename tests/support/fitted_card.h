// SPDX-License-Identifier: GPL-2.0-or-later
// Cards that fail the FM card's self-test, so that the program's no-card path runs on a
// machine where the emulated card is always there: the player is given a card of one of
// these chips for as long as a FittedCard lives.
#pragma once

#include <adplug/opl.h>

#include <memory>

#include "hsc/fm_card.h"

namespace test_chips {

// Takes every register write and never makes a sound.
class Mute : public Copl {
 public:
  void write(int, int) override {}
  void init() override {}
  void update(short* buf, int samples) override;
};

// Hums at a fixed level from the moment it comes up, before any note is played.
class Humming : public Copl {
 public:
  void write(int, int) override {}
  void init() override {}
  void update(short* buf, int samples) override;
};

template <class Chip>
std::unique_ptr<Copl> make(int /*rate_hz*/) {
  return std::make_unique<Chip>();
}

}  // namespace test_chips

// Fits the card built on `make_chip` while it lives, then the program's own card again.
class FittedCard {
 public:
  explicit FittedCard(hsc::ChipMaker make_chip);
  ~FittedCard();
  FittedCard(const FittedCard&) = delete;
  FittedCard& operator=(const FittedCard&) = delete;
};
