// SPDX-License-Identifier: GPL-2.0-or-later
// The FM card as the page plays it: the vendored Nuked OPL3 at the program's output rate,
// with the card's loudness in 63rds. It does what the program's own card does
// (src/hsc/nuked_chip.cpp and fm_card.cpp), step for step, so that its samples are the
// program's, bit for bit: the same reset, the same buffered register writes, the same
// resampling inside the emulator, the same stereo frames and the same integer gain.
#ifndef KYX_WEB_FM_CHIP_H
#define KYX_WEB_FM_CHIP_H

#include <stddef.h>
#include <stdint.h>

#include "nukedopl.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The program synthesises at this rate (hsc::sample_rate_hz); so does the page. */
enum { kyx_fm_rate_hz = 44100, kyx_fm_full_loudness = 63 };

typedef struct kyx_fm_chip {
  opl3_chip opl;
  int loudness_63rds;
} kyx_fm_chip;

/* Every register cleared; the loudness stays as it is. */
void kyx_fm_chip_reset(kyx_fm_chip* chip);
/* A fresh card: registers cleared, full loudness. */
void kyx_fm_chip_init(kyx_fm_chip* chip);
/* reg 0x000-0x1FF: the second bank is 0x100-0x1FF. */
void kyx_fm_chip_write(kyx_fm_chip* chip, unsigned reg, unsigned value);
void kyx_fm_chip_set_loudness(kyx_fm_chip* chip, int loudness_63rds);
/* `frames` stereo frames (left, right interleaved) at the current loudness. */
void kyx_fm_chip_render(kyx_fm_chip* chip, int16_t* stereo, size_t frames);

#ifdef __cplusplus
}
#endif

#endif
