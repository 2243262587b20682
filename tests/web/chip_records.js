// SPDX-License-Identifier: GPL-2.0-or-later
// The records of the card's event stream (src/hsc/chip_stream.h), walked for what the tests
// look for in a session's stream: each record's kind, sample and payload, as the session
// sent them or as the page plays them.
"use strict";

// The kinds of records; a cut has no kind of its own in the stream (writes with a count of 0).
const KIND = { writesLow: 0, writesHigh: 1, reset: 2, loudness: 3, cut: "cut" };

// The varint (unsigned LEB128) that starts at `at`: its value and where it ends, or null
// where `bytes` ends inside it. The session's stream counts its messages' lengths the same way.
function varintAt(bytes, at) {
  let value = 0;
  for (let shift = 0; at < bytes.length; shift += 7) {
    const b = bytes[at++];
    value += (b & 0x7f) * 2 ** shift;
    if ((b & 0x80) === 0) return { value, end: at };
  }
  return null;
}

// Every record as the session sent it, a cut too (kind KIND.cut, at the sample it cuts after).
function* sent(bytes) {
  let at = 0;
  let sample = 0;
  while (at < bytes.length) {
    const header = varintAt(bytes, at);
    if (!header) throw new Error(`the stream ends inside a record's header, at byte ${at}`);
    at = header.end;
    const delta = Math.floor(header.value / 4);
    let kind = header.value % 4;
    const start = at;
    if (kind === KIND.writesLow && bytes[at] === 0) {
      kind = KIND.cut;
      sample -= delta;
      at += 1;
    } else {
      sample += delta;
      if (kind === KIND.writesLow || kind === KIND.writesHigh) at += 1 + 2 * bytes[at];
      else if (kind === KIND.loudness) at += 1;
    }
    yield { kind, sample, start, end: at, loudness: kind === KIND.loudness ? bytes[start] : undefined };
  }
}

// The records the page plays, in order: what a cut voided is gone.
function records(bytes) {
  const played = [];
  for (const r of sent(bytes)) {
    if (r.kind !== KIND.cut) {
      played.push(r);
      continue;
    }
    while (played.length > 0 && played[played.length - 1].sample > r.sample) played.pop();
  }
  return played;
}

// The card's events one by one, as text: "sample reset", "sample loudness n", "sample
// reg=value"; samples counted from `origin`. Two streams tell the same events whatever
// records they were grouped in.
function events(bytes, origin = 0) {
  const out = [];
  for (const r of records(bytes)) {
    const at = r.sample - origin;
    if (r.kind === KIND.reset) out.push(`${at} reset`);
    else if (r.kind === KIND.loudness) out.push(`${at} loudness ${r.loudness}`);
    else {
      const bank = r.kind === KIND.writesHigh ? 0x100 : 0;
      for (let i = r.start + 1; i < r.end; i += 2) {
        out.push(`${at} ${(bank | bytes[i]).toString(16)}=${bytes[i + 1].toString(16)}`);
      }
    }
  }
  return out;
}

module.exports = { KIND, varintAt, sent, records, events };
