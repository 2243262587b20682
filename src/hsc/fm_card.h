// SPDX-License-Identifier: GPL-2.0-or-later
// The FM card: one emulated OPL chip (our build of Nuked OPL3) and the card's output
// gain, which the fade lowers in 63rds. The chip never reads a clock: whoever owns the card
// asks it for samples, and register writes take effect at the sample where they are made.
// The card counts those samples, so that a listener (ChipEventSink) learns where each reset,
// write and change of loudness falls.
#pragma once

#include <adplug/opl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace hsc {

class ChipEventSink;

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
  Copl& registers() { return registers_; }

  // From now on `sink` (or nobody, when null) hears every reset, register write and change
  // of loudness, at its sample. Only while no other call runs on the card.
  void set_event_sink(ChipEventSink* sink) { sink_ = sink; }

  // A card in this one's state (its time, loudness and selected bank) on a chip that
  // synthesises nothing and tells nobody: what a copy of the tune ahead of time plays on.
  std::unique_ptr<FmCard> unheard_copy() const;

  // Time starts again: the next sample synthesised or passed is sample 0.
  void restart_time() { sample_ = 0; }
  // The next sample synthesised or passed.
  std::int64_t sample() const { return sample_; }

  // Time moves on by `frames` that nobody hears: nothing is synthesised.
  void pass_unheard(std::size_t frames) { sample_ += static_cast<std::int64_t>(frames); }

  // Clears every chip register (all voices off, so the card is silent from the next sample)
  // and sets the loudness back to full.
  void reset();

  // One 63rd less loudness for every voice; at 0 the card is silent.
  void lower_loudness();
  int loudness_63rds() const { return loudness_63rds_; }

  // Synthesises `frames` stereo frames (left, right interleaved) at the current loudness.
  void render(std::int16_t* stereo, std::size_t frames);

 private:
  // What the player writes to: the chip itself, with every write and reset also told to
  // the sink at the card's current sample.
  class Registers : public Copl {
   public:
    explicit Registers(FmCard& card) : card_(card) { currType = card.chip_->gettype(); }
    void write(int reg, int val) override;
    void setchip(int n) override;
    int getchip() override;
    void init() override;

   private:
    FmCard& card_;
  };

  void set_loudness(int loudness_63rds);

  std::unique_ptr<Copl> chip_;
  Registers registers_{*this};
  ChipEventSink* sink_ = nullptr;
  std::int64_t sample_ = 0;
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
