// SPDX-License-Identifier: GPL-2.0-or-later
// The page's chip, the WebAssembly build, in node: fed the card's event stream of a whole
// run, it gives the very samples that the program renders for that run (render_wav, which
// plays through the program's own playback code), the fade and the stop included.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

import { openChip } from '../../web/chip/chip_module.js';
import { build, firstDifference, renderRun as renderRunIn } from './wav.mjs';

const chipWasm = build.chipWasm;

const dir = mkdtempSync(join(tmpdir(), 'kyx-chip-'));
after(() => rmSync(dir, { recursive: true, force: true }));

function renderRun(name, args) {
  return renderRunIn(dir, name, args);
}

// Renders the whole stream on a fresh chip in quanta of `quantum` frames.
function play(stream, frames, quantum) {
  const chip = openChip(new WebAssembly.Module(readFileSync(chipWasm)));
  assert.ok(chip.feed(stream));
  const out = new Int16Array(2 * frames);
  for (let at = 0; at < frames; at += quantum) {
    const n = Math.min(quantum, frames - at);
    out.set(chip.render(n).stereo, 2 * at);
  }
  return { out, chip };
}

// Runs as a visitor's session has them: the whole menu-and-farewell length of the tune with
// its fade and stop, a stop cutting the fade short, and the tune crossing its end mark; and
// the first two told ahead as a session tells them, the fade and the stop cutting in.
const runs = [
  { name: 'fade to silence, then the stop', args: ['40', '--fade-at', '30', '--stop-at', '37'] },
  { name: 'stop mid-fade', args: ['12', '--fade-at', '9.5', '--stop-at', '10.75'] },
  { name: 'past the end of the order list', args: ['95'] },
  { name: 'told ahead, fade to silence, then the stop',
    args: ['40', '--fade-at', '30', '--stop-at', '37', '--told-ahead', '2.5'] },
  { name: 'told ahead, stop mid-fade', args: ['12', '--fade-at', '9.5', '--stop-at', '10.75', '--told-ahead', '2.5'] },
];

for (const { name, args } of runs) {
  test(`the WebAssembly chip gives the program's samples: ${name}`, () => {
    const local = renderRun(name.replace(/\W+/g, '_'), args);
    const frames = local.samples.length / 2;
    const { out, chip } = play(local.stream, frames, 128);
    assert.equal(chip.broken, false);
    assert.equal(chip.lateRecords, 0);
    const at = firstDifference(out, local.samples);
    assert.equal(at, -1, `first differing sample at frame ${at / 2}`);
    assert.ok(local.samples.some((s) => Math.abs(s) > 1000), 'the run had sound to compare');
  });
}

test('the float channels are the 16-bit samples over 32768, exactly', () => {
  const local = renderRun('floats', ['3']);
  const chip = openChip(new WebAssembly.Module(readFileSync(chipWasm)));
  chip.feed(local.stream);
  for (let at = 0; at + 4096 <= local.samples.length / 2; at += 4096) {
    const { left, right } = chip.render(4096);
    for (let i = 0; i < 4096; ++i) {
      assert.equal(left[i] * 32768, local.samples[2 * (at + i)]);
      assert.equal(right[i] * 32768, local.samples[2 * (at + i) + 1]);
    }
  }
});
