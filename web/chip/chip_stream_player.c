// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip_stream_player.h"

#include <string.h>

// Plays a byte stream of timed records into an FM chip while the bytes are still arriving. Feeding
// appends to a fixed queue; rendering applies the records that are due, then renders up to the
// next one, so that each record in time acts on its exact sample. peek_record reads a header
// without consuming it, and apply_record moves the queue on. Once broken is set nothing more is
// queued or applied, but rendering goes on.
enum { kind_writes_low = 0, kind_writes_high = 1, kind_reset = 2, kind_loudness = 3 };
enum { kind_bits = 2, max_varint_bytes = 9 };
/* No record lies further ahead than this (days of the tune); one that does is malformed, and
   the tune's time can never overflow. */
static const uint64_t max_delta_samples = (uint64_t)1 << 40;

/* A decoded record header: where its payload starts and when it acts. */
typedef struct record_head {
  // Holds only until the next feed, which may move the queue's bytes.
  size_t payload; /* queue index of the payload's first byte */
  int64_t sample;
  unsigned kind;
} record_head;

void kyx_stream_player_init(kyx_stream_player* player) {
  memset(player, 0, sizeof *player);
  kyx_fm_chip_init(&player->chip);
}

int kyx_stream_player_feed(kyx_stream_player* player, const uint8_t* bytes, size_t size) {
  if (player->broken) return 0;
  // Slides the unread bytes to the front to regain the space of applied records; memmove, because
  // the two ranges may overlap.
  if (player->queue_begin > 0) {
    const size_t kept = player->queue_end - player->queue_begin;
    memmove(player->queue, player->queue + player->queue_begin, kept);
    player->queue_begin = 0;
    player->queue_end = kept;
  }
  // Compared by subtraction, so that a huge size cannot wrap round. Bytes that do not fit are
  // refused whole.
  if (size > kyx_stream_queue_bytes - player->queue_end) {
    player->broken = 1;
    return 0;
  }
  memcpy(player->queue + player->queue_end, bytes, size);
  player->queue_end += size;
  return 1;
}

/* 1 with the next record's header in `head` once its bytes are all queued; 0 while they are
   not (or the stream is broken, which it also marks). */
static int peek_record(kyx_stream_player* player, record_head* head) {
  if (player->broken) return 0;
  const uint8_t* q = player->queue;
  size_t at = player->queue_begin;
  uint64_t value = 0;
  for (int i = 0;; ++i) {
    if (i == max_varint_bytes) {
      player->broken = 1;
      return 0;
    }
    // Nothing has been consumed, so a later call starts this record again from its first byte.
    if (at == player->queue_end) return 0;
    const uint8_t byte = q[at++];
    // Seven bits a byte, lowest first: 85 01 gives 5 + 128 = 133, which is kind 1, 33 samples on.
    value |= (uint64_t)(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) break;
  }
  if ((value >> kind_bits) > max_delta_samples) {
    player->broken = 1;
    return 0;
  }
  head->payload = at;
  head->kind = (unsigned)(value & 3);
  // Counted from the previous record's own time, not from the playback position, so a late record
  // does not delay those after it.
  head->sample = player->record_sample + (int64_t)(value >> kind_bits);
  const size_t available = player->queue_end - at;
  switch (head->kind) {
    case kind_writes_low:
    case kind_writes_high:
      if (available < 1) return 0;
      if (q[at] == 0) {
        player->broken = 1;
        return 0;
      }
      return available >= 1 + 2 * (size_t)q[at];
    case kind_loudness:
      if (available < 1) return 0;
      if (q[at] > kyx_fm_full_loudness) {
        player->broken = 1;
        return 0;
      }
      return 1;
    default:
      return 1;
  }
}

static void apply_record(kyx_stream_player* player, const record_head* head) {
  const uint8_t* payload = player->queue + head->payload;
  size_t length = 0;
  switch (head->kind) {
    case kind_writes_low:
    case kind_writes_high: {
      const unsigned bank = head->kind == kind_writes_high ? 0x100u : 0u;
      const size_t count = payload[0];
      for (size_t i = 0; i < count; ++i) {
        kyx_fm_chip_write(&player->chip, bank | payload[1 + 2 * i], payload[2 + 2 * i]);
      }
      length = 1 + 2 * count;
      break;
    }
    case kind_reset:
      kyx_fm_chip_reset(&player->chip);
      break;
    case kind_loudness:
      kyx_fm_chip_set_loudness(&player->chip, payload[0]);
      length = 1;
      break;
  }
  // Its sample has already been rendered: it acts now, late, and is counted.
  if (head->sample < player->sample) ++player->late_records;
  ++player->records_applied;
  player->record_sample = head->sample;
  player->queue_begin = head->payload + length;
}

void kyx_stream_player_render(kyx_stream_player* player, int16_t* stereo, size_t frames) {
  while (1) {
    record_head head;
    int due = peek_record(player, &head);
    // A loop, as several records may fall on the same sample.
    while (due && head.sample <= player->sample) {
      apply_record(player, &head);
      due = peek_record(player, &head);
    }
    // Tested after the due records, so a call for 0 frames still applies them.
    if (frames == 0) return;
    size_t run = frames;
    // At sample 100 with a record due at 130, a call for 512 frames renders 30, applies the
    // record, then goes on with the other 482.
    if (due && head.sample - player->sample < (int64_t)run) {
      run = (size_t)(head.sample - player->sample);
    }
    kyx_fm_chip_render(&player->chip, stereo, run);
    stereo += 2 * run;
    frames -= run;
    player->sample += (int64_t)run;
  }
}
