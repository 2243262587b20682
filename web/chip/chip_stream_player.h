// SPDX-License-Identifier: GPL-2.0-or-later
// Plays the card's event stream (the records that src/hsc/chip_stream.h describes) on the
// page's FM chip: the bytes are queued as they arrive and read at once, and rendering
// applies each record at its sample. The session tells the tune ahead, so the queue holds
// records for a while to come; a cut that arrives drops those of them that fall after its
// sample, and the records after the cut count from there. A record that arrives after its
// sample has been rendered is applied at once and counted as late. Malformed bytes stop the
// reading for good (the chip renders on with the records read before them, and `broken`
// says so); nothing outside the queue is ever read.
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
  /* From queue_begin to queue_read: records read, to be applied, a cut's place in them
     held by the sample that it moved the stream's count to. From there to queue_end: the
     start of a record still coming. */
  uint8_t queue[kyx_stream_queue_bytes];
  size_t queue_begin;
  size_t queue_read;
  size_t queue_end;
  int64_t sample;        /* samples rendered so far: the tune's time */
  int64_t record_sample; /* the sample of the last record applied */
  int64_t read_sample;   /* the sample the next record's delta counts from */
  uint64_t records_applied;
  uint64_t late_records;
  int broken;
} kyx_stream_player;

void kyx_stream_player_init(kyx_stream_player* player);
/* Queues `size` bytes and reads the records they complete. 0 once the stream is broken
   (the bytes do not fit, or they are malformed), else 1. */
int kyx_stream_player_feed(kyx_stream_player* player, const uint8_t* bytes, size_t size);
/* Renders `frames` stereo frames of the tune's time, applying every record due in them. */
void kyx_stream_player_render(kyx_stream_player* player, int16_t* stereo, size_t frames);

#ifdef __cplusplus
}
#endif

#endif
