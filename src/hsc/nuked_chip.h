// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated OPL chip: the Nuked OPL3 emulator built from our vendored copy, behind the
// register interface that libadplug's players write to. Its samples are bit for bit those
// of libadplug's own Nuked emulator; it costs about a ninth as much while the tune plays the
// chip as an OPL2 (its second register bank left alone, no rhythm), as the built-in tune does:
// it then computes its samples a block at a time (third_party/nuked-opl3/README.md).
#pragma once

#include <adplug/opl.h>

#include <memory>

namespace hsc {

class NukedChip : public Copl {
 public:
  explicit NukedChip(int sample_rate_hz);
  ~NukedChip() override;
  NukedChip(const NukedChip&) = delete;
  NukedChip& operator=(const NukedChip&) = delete;

  // A register write at the current sample; the chip selected with setchip picks the bank.
  void write(int reg, int val) override;
  // Every register cleared, bank 0 selected.
  void init() override;
  // `samples` stereo frames (left, right interleaved).
  void update(short* buf, int samples) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
  int sample_rate_hz_;
};

}  // namespace hsc
