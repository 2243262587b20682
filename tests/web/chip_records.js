// SPDX-License-Identifier: GPL-2.0-or-later
// The records of the card's event stream (src/hsc/chip_stream.h), walked for what the tests
// look for in a session's stream: each record's kind, sample and payload.
"use strict";

const KIND = { writesLow: 0, writesHigh: 1, reset: 2, loudness: 3 };

function* records(bytes) {
  let at = 0;
  let sample = 0;
  while (at < bytes.length) {
    let value = 0n;
    for (let shift = 0n; ; shift += 7n) {
      const b = bytes[at++];
      value |= BigInt(b & 0x7f) << shift;
      if ((b & 0x80) === 0) break;
    }
    sample += Number(value >> 2n);
    const kind = Number(value & 3n);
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

module.exports = { KIND, records, events };
