// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip_stream_player.h"

#include <string.h>

enum { kind_writes_low = 0, kind_writes_high = 1, kind_reset = 2, kind_loudness = 3 };
/* Kinds of no header of their own: a cut (writes to the first bank with a count of 0) as it
   comes, and what the queue holds in its place once it is read, the sample it moved the
   stream's count to: the same two bytes, then that sample in 8 bytes, lowest first. */
enum { kind_cut = 4, kind_count_moved = 5 };
enum {
  kind_bits = 2,
  max_varint_bytes = 9,
  sample_bytes = 8,
  count_moved_bytes = 2 + sample_bytes
};
/* No record lies further ahead than this (days of the tune); one that does is malformed, and
   the tune's time can never overflow. */
static const uint64_t max_delta_samples = (uint64_t)1 << 40;

/* A decoded record: where its payload starts and its bytes end, and when it acts. */
typedef struct record_head {
  size_t payload; /* queue index of the payload's first byte */
  size_t end;
  int64_t sample;
  unsigned kind;
} record_head;

enum parse { parse_malformed = -1, parse_partial = 0, parse_whole = 1 };

void kyx_stream_player_init(kyx_stream_player* player) {
  memset(player, 0, sizeof *player);
  kyx_fm_chip_init(&player->chip);
}

static void put_sample(uint8_t* at, int64_t sample) {
  for (int i = 0; i < sample_bytes; ++i) at[i] = (uint8_t)((uint64_t)sample >> (8 * i));
}

static int64_t sample_at(const uint8_t* at) {
  uint64_t v = 0;
  for (int i = 0; i < sample_bytes; ++i) v |= (uint64_t)at[i] << (8 * i);
  return (int64_t)v;
}

/* The record at queue index `at`, its delta counted from `base`. Records already read hold
   no cuts, only the counts the cuts moved. */
static enum parse parse_record(const kyx_stream_player* player, size_t at, int64_t base, int read,
                               record_head* head) {
  const uint8_t* q = player->queue;
  const size_t end = player->queue_end;
  uint64_t value = 0;
  for (int i = 0;; ++i) {
    if (i == max_varint_bytes) return parse_malformed;
    if (at == end) return parse_partial;
    const uint8_t byte = q[at++];
    value |= (uint64_t)(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) break;
  }
  const uint64_t delta = value >> kind_bits;
  if (delta > max_delta_samples) return parse_malformed;
  head->payload = at;
  head->kind = (unsigned)(value & 3);
  head->sample = base + (int64_t)delta;
  const size_t available = end - at;
  switch (head->kind) {
    case kind_writes_low:
    case kind_writes_high:
      if (available < 1) return parse_partial;
      if (q[at] == 0) {
        if (head->kind != kind_writes_low) return parse_malformed;
        if (read) {
          head->kind = kind_count_moved;
          head->sample = sample_at(q + at + 1);
          head->end = at + 1 + sample_bytes;
          return parse_whole;
        }
        /* A cut counts back from the record before it, by at least one sample (a cut that
           drops nothing is never sent), and never before sample 0. */
        if (delta == 0 || (int64_t)delta > base) return parse_malformed;
        head->kind = kind_cut;
        head->sample = base - (int64_t)delta;
        head->end = at + 1;
        return parse_whole;
      }
      head->end = at + 1 + 2 * (size_t)q[at];
      return available >= 1 + 2 * (size_t)q[at] ? parse_whole : parse_partial;
    case kind_loudness:
      if (available < 1) return parse_partial;
      if (q[at] > kyx_fm_full_loudness) return parse_malformed;
      head->end = at + 1;
      return parse_whole;
    default:
      head->end = at;
      return parse_whole;
  }
}

/* The cut `cut`, just read at queue_read: every record read and not yet applied that falls
   after its sample goes, and the cut with them; in their place the queue holds the sample
   that the records after the cut count from. 0 when the queue cannot hold that. */
static int take_cut(kyx_stream_player* player, const record_head* cut) {
  uint8_t* q = player->queue;
  size_t at = player->queue_begin;
  int64_t base = player->record_sample;
  while (at < player->queue_read) {
    record_head kept;
    parse_record(player, at, base, 1, &kept);
    if (kept.sample > cut->sample) break;
    base = kept.sample;
    at = kept.end;
  }
  const size_t gone = cut->end - at;
  if (count_moved_bytes > gone &&
      count_moved_bytes - gone > kyx_stream_queue_bytes - player->queue_end) {
    return 0;
  }
  memmove(q + at + count_moved_bytes, q + cut->end, player->queue_end - cut->end);
  player->queue_end = player->queue_end - gone + count_moved_bytes;
  q[at] = 0;     /* header: delta 0, writes to the first bank */
  q[at + 1] = 0; /* a count of 0 */
  put_sample(q + at + 2, cut->sample);
  player->queue_read = at + count_moved_bytes;
  player->read_sample = cut->sample;
  return 1;
}

/* Reads every record that has come whole, taking each cut as it comes. */
static void read_records(kyx_stream_player* player) {
  while (!player->broken) {
    record_head head;
    const enum parse got = parse_record(player, player->queue_read, player->read_sample, 0, &head);
    if (got == parse_partial) return;
    if (got == parse_malformed || (head.kind == kind_cut && !take_cut(player, &head))) {
      player->broken = 1;
      return;
    }
    if (head.kind == kind_cut) continue;
    player->read_sample = head.sample;
    player->queue_read = head.end;
  }
}

int kyx_stream_player_feed(kyx_stream_player* player, const uint8_t* bytes, size_t size) {
  if (player->broken) return 0;
  if (player->queue_begin > 0) {
    const size_t kept = player->queue_end - player->queue_begin;
    memmove(player->queue, player->queue + player->queue_begin, kept);
    player->queue_read -= player->queue_begin;
    player->queue_begin = 0;
    player->queue_end = kept;
  }
  if (size > kyx_stream_queue_bytes - player->queue_end) {
    player->broken = 1;
    return 0;
  }
  memcpy(player->queue + player->queue_end, bytes, size);
  player->queue_end += size;
  read_records(player);
  return !player->broken;
}

/* 1 with the next record to apply in `head`, 0 when none has been read. */
static int next_record(const kyx_stream_player* player, record_head* head) {
  if (player->queue_begin == player->queue_read) return 0;
  parse_record(player, player->queue_begin, player->record_sample, 1, head);
  return 1;
}

static void apply_record(kyx_stream_player* player, const record_head* head) {
  const uint8_t* payload = player->queue + head->payload;
  switch (head->kind) {
    case kind_writes_low:
    case kind_writes_high: {
      const unsigned bank = head->kind == kind_writes_high ? 0x100u : 0u;
      const size_t count = payload[0];
      for (size_t i = 0; i < count; ++i) {
        kyx_fm_chip_write(&player->chip, bank | payload[1 + 2 * i], payload[2 + 2 * i]);
      }
      break;
    }
    case kind_reset:
      kyx_fm_chip_reset(&player->chip);
      break;
    case kind_loudness:
      kyx_fm_chip_set_loudness(&player->chip, payload[0]);
      break;
  }
  /* A moved count is no event of the card's: it only says where the next record counts from. */
  if (head->kind != kind_count_moved) {
    if (head->sample < player->sample) ++player->late_records;
    ++player->records_applied;
  }
  player->record_sample = head->sample;
  player->queue_begin = head->end;
}

void kyx_stream_player_render(kyx_stream_player* player, int16_t* stereo, size_t frames) {
  while (1) {
    record_head head;
    int due = next_record(player, &head);
    while (due && head.sample <= player->sample) {
      apply_record(player, &head);
      due = next_record(player, &head);
    }
    if (frames == 0) return;
    size_t run = frames;
    if (due && head.sample - player->sample < (int64_t)run) {
      run = (size_t)(head.sample - player->sample);
    }
    kyx_fm_chip_render(&player->chip, stereo, run);
    stereo += 2 * run;
    frames -= run;
    player->sample += (int64_t)run;
  }
}
