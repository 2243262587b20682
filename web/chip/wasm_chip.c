// SPDX-License-Identifier: GPL-2.0-or-later
// The page's chip as a WebAssembly module: one stream player, with the buffers the script
// reads and writes in the module's memory. The script copies a message's bytes into the
// input buffer and feeds them, then asks for frames and reads them as 16-bit stereo or as
// the two float channels that Web Audio takes.
#include <stdint.h>

#include "chip_stream_player.h"

#define EXPORT(name) __attribute__((export_name(#name))) name

enum { input_bytes = 1 << 16, max_frames = 1 << 12 };

static kyx_stream_player player;
static uint8_t input[input_bytes];
static int16_t stereo[2 * max_frames];
static float left[max_frames];
static float right[max_frames];

int EXPORT(kyx_chip_rate_hz)(void) {
  return kyx_fm_rate_hz;
}
int EXPORT(kyx_chip_max_frames)(void) {
  return max_frames;
}
int EXPORT(kyx_chip_input_bytes)(void) {
  return input_bytes;
}
uint8_t* EXPORT(kyx_chip_input)(void) {
  return input;
}
int16_t* EXPORT(kyx_chip_stereo)(void) {
  return stereo;
}
float* EXPORT(kyx_chip_left)(void) {
  return left;
}
float* EXPORT(kyx_chip_right)(void) {
  return right;
}

void EXPORT(kyx_chip_init)(void) {
  kyx_stream_player_init(&player);
}

/* Queues the first `size` bytes of the input buffer; 0 when the stream is broken. */
int EXPORT(kyx_chip_feed)(int size) {
  if (size < 0 || size > input_bytes) return 0;
  return kyx_stream_player_feed(&player, input, (size_t)size);
}

/* Renders `frames` (at most max_frames) into both output forms. */
int EXPORT(kyx_chip_render)(int frames) {
  if (frames < 0 || frames > max_frames) return 0;
  kyx_stream_player_render(&player, stereo, (size_t)frames);
  for (int i = 0; i < frames; ++i) {
    left[i] = (float)stereo[2 * i] / 32768.0f;
    right[i] = (float)stereo[2 * i + 1] / 32768.0f;
  }
  return 1;
}

double EXPORT(kyx_chip_sample)(void) {
  return (double)player.sample;
}
double EXPORT(kyx_chip_late_records)(void) {
  return (double)player.late_records;
}
double EXPORT(kyx_chip_records_applied)(void) {
  return (double)player.records_applied;
}
int EXPORT(kyx_chip_broken)(void) {
  return player.broken;
}
