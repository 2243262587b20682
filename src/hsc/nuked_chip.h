// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated OPL chip: the Nuked OPL3 emulator built from our vendored copy, behind the
// register interface that libadplug's players write to. Its samples are bit for bit those
// of libadplug's own Nuked emulator; it costs about half as much while the tune leaves the
// chip's second register bank alone, as an OPL2 tune does.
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
