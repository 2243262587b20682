// SPDX-License-Identifier: GPL-2.0-or-later
#include "fm_chip.h"

void kyx_fm_chip_reset(kyx_fm_chip* chip) {
  OPL3_Reset(&chip->opl, kyx_fm_rate_hz);
}

void kyx_fm_chip_init(kyx_fm_chip* chip) {
  kyx_fm_chip_reset(chip);
  // Reset leaves the loudness alone, so a new chip has to be given one here before its first
  // render.
  chip->loudness_63rds = kyx_fm_full_loudness;
}

void kyx_fm_chip_write(kyx_fm_chip* chip, unsigned reg, unsigned value) {
  // Out-of-range registers wrap instead of failing: 0x2A0 lands on 0x0A0.
  OPL3_WriteRegBuffered(&chip->opl, (Bit16u)(reg & 0x1FF), (Bit8u)value);
}

void kyx_fm_chip_set_loudness(kyx_fm_chip* chip, int loudness_63rds) {
  // Clamping to 0-63 means the gain in render never exceeds one, so scaled samples still fit 16
  // bits.
  if (loudness_63rds < 0) loudness_63rds = 0;
  if (loudness_63rds > kyx_fm_full_loudness) loudness_63rds = kyx_fm_full_loudness;
  chip->loudness_63rds = loudness_63rds;
}

void kyx_fm_chip_render(kyx_fm_chip* chip, int16_t* stereo, size_t frames) {
  if (frames == 0) return;
  OPL3_GenerateStream(&chip->opl, stereo, (Bit32u)frames);
  if (chip->loudness_63rds == kyx_fm_full_loudness) return;
  /* The card's gain, as an int times the loudness, divided by 63 towards zero. */
  for (size_t i = 0; i < frames * 2; ++i) {
    // The product stays within 32768 * 63, well inside an int; at loudness 32, -100 becomes -3200
    // / 63 = -50, where flooring would give -51.
    stereo[i] = (int16_t)(stereo[i] * chip->loudness_63rds / kyx_fm_full_loudness);
  }
}
