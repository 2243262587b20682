// SPDX-License-Identifier: GPL-2.0-or-later
// The worklet's schedule in node, on the WebAssembly chip: the tune begins at its start
// frame after silence, bit for bit at the chip's own rate, and resampled at another.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

import { openChip } from '../../web/chip/chip_module.js';
import { TuneSchedule } from '../../web/chip/tune_schedule.js';
import { build, renderRun } from './wav.mjs';

const dir = mkdtempSync(join(tmpdir(), 'kyx-schedule-'));
after(() => rmSync(dir, { recursive: true, force: true }));
const local = renderRun(dir, 'run', ['4', '--fade-at', '2', '--stop-at', '3.5']);

function scheduled(contextRateHz, startFrame, frames) {
  const chip = openChip(new WebAssembly.Module(readFileSync(build.chipWasm)));
  chip.feed(local.stream);
  const schedule = new TuneSchedule(chip, { contextRateHz, startFrame });
  const left = new Float32Array(frames);
  const right = new Float32Array(frames);
  for (let at = 0; at < frames; at += 128) {
    const n = Math.min(128, frames - at);
    schedule.fill(left.subarray(at, at + n), right.subarray(at, at + n), at);
  }
  return { left, right };
}

// Start frames on and off a quantum's edge.
for (const startFrame of [0, 4410, 6615 + 37]) {
  test(`at the chip's rate the tune starts at frame ${startFrame}, bit for bit`, () => {
    const tuneFrames = local.samples.length / 2;
    const { left, right } = scheduled(44100, startFrame, startFrame + tuneFrames);
    for (let f = 0; f < startFrame; ++f) assert.ok(left[f] === 0 && right[f] === 0, `frame ${f}`);
    for (let f = 0; f < tuneFrames; ++f) {
      const l = left[startFrame + f] * 32768;
      const r = right[startFrame + f] * 32768;
      if (l !== local.samples[2 * f] || r !== local.samples[2 * f + 1]) {
        assert.fail(`tune frame ${f}: ${l}, ${r} against ${local.samples[2 * f]}, ${local.samples[2 * f + 1]}`);
      }
    }
  });
}

// At 48 kHz, frame j of the tune lies at chip sample j * 44100 / 48000.
test('at another rate each frame lies between the two chip samples around its instant', () => {
  const startFrame = 300;
  const frames = 48000 * 3;
  const { left, right } = scheduled(48000, startFrame, startFrame + frames);
  const at = (channel, x) => {
    const i = Math.floor(x);
    const a = local.samples[2 * i + channel] / 32768;
    const b = local.samples[2 * i + 2 + channel] / 32768;
    return a + (b - a) * (x - i);
  };
  let sounding = 0;
  for (let j = 0; j < frames; ++j) {
    const x = (j * 44100) / 48000;
    assert.ok(Math.abs(left[startFrame + j] - at(0, x)) < 1e-6, `left, frame ${j}`);
    assert.ok(Math.abs(right[startFrame + j] - at(1, x)) < 1e-6, `right, frame ${j}`);
    if (Math.abs(left[startFrame + j]) > 0.03) ++sounding;
  }
  assert.ok(sounding > frames / 10, 'the tune sounded');
});
