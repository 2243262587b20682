// SPDX-License-Identifier: GPL-2.0-or-later
// The records of the card's event stream (src/hsc/chip_stream.h), walked for what the tests
// look for in a session's stream: each record's kind, sample and payload.
"use strict";

const KIND = { writesLow: 0, writesHigh: 1, reset: 2, loudness: 3 };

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

function* records(bytes) {
  let at = 0;
  let sample = 0;
  while (at < bytes.length) {
    const header = varintAt(bytes, at);
    if (!header) throw new Error(`the stream ends inside a record's header, at byte ${at}`);
    at = header.end;
    sample += Math.floor(header.value / 4);
    const kind = header.value % 4;
    const start = at;
    if (kind === KIND.writesLow || kind === KIND.writesHigh) at += 1 + 2 * bytes[at];
    else if (kind === KIND.loudness) at += 1;
    yield { kind, sample, start, end: at, loudness: kind === KIND.loudness ? bytes[start] : undefined };
  }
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

module.exports = { KIND, varintAt, records, events };
