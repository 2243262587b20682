// SPDX-License-Identifier: GPL-2.0-or-later
// Plays the card's event stream (the records that src/hsc/chip_stream.h describes) on the
// page's FM chip: the bytes are queued as they arrive, and rendering applies each record at
// its sample. A record that arrives after its sample has been rendered is applied at once
// and counted as late. Malformed bytes stop the decoding for good (the chip renders on with
// what it has, and `broken` says so); nothing outside the queue is ever read.
#ifndef KYX_WEB_CHIP_STREAM_PLAYER_H
#define KYX_WEB_CHIP_STREAM_PLAYER_H

#include <stddef.h>
#include <stdint.h>

#include "fm_chip.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes that can wait to be played: minutes of the tune at its usual rate. */
enum { kyx_stream_queue_bytes = 1 << 18 };

typedef struct kyx_stream_player {
  kyx_fm_chip chip;
  uint8_t queue[kyx_stream_queue_bytes];
  size_t queue_begin; /* the next undecoded byte */
  size_t queue_end;
  int64_t sample;        /* samples rendered so far: the tune's time */
  int64_t record_sample; /* the sample of the last record decoded */
  uint64_t records_applied;
  uint64_t late_records;
  int broken;
} kyx_stream_player;

void kyx_stream_player_init(kyx_stream_player* player);
/* Queues `size` bytes. 0 when they do not fit (the stream is then broken), else 1. */
int kyx_stream_player_feed(kyx_stream_player* player, const uint8_t* bytes, size_t size);
/* Renders `frames` stereo frames of the tune's time, applying every record due in them. */
void kyx_stream_player_render(kyx_stream_player* player, int16_t* stereo, size_t frames);

#ifdef __cplusplus
}
#endif

#endif
