// SPDX-License-Identifier: GPL-2.0-or-later
// The tune's worklet in headless chromium: an OfflineAudioContext at the chip's rate runs
// it on a recorded run's stream and gives the program's own samples, bit for bit, after
// the start frame's silence; also where the stream is told ahead, as a session tells it,
// with the fade and the stop cutting in.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchChromium, serveFiles } from './browser.mjs';
import { build, renderRun } from './wav.mjs';

const chipDir = fileURLToPath(new URL('../../web/chip/', import.meta.url));
const dir = mkdtempSync(join(tmpdir(), 'kyx-worklet-'));
let browser;
let site;

before(async () => {
  const args = ['20', '--fade-at', '14', '--stop-at', '18.5'];
  const local = renderRun(dir, 'run', args);
  const told = renderRun(dir, 'told', [...args, '--told-ahead', '2.5']);
  assert.deepEqual(told.samples, local.samples, 'the samples do not depend on how the stream is told');
  site = await serveFiles({
    '/': { bytes: '<!doctype html><title>tune</title>', type: '.html' },
    '/chip/tune_worklet.js': { path: join(chipDir, 'tune_worklet.js') },
    '/chip/tune_schedule.js': { path: join(chipDir, 'tune_schedule.js') },
    '/chip/chip_module.js': { path: join(chipDir, 'chip_module.js') },
    '/chip.wasm': { path: build.chipWasm },
    '/run.bin': { bytes: Buffer.from(local.stream) },
    '/told.bin': { bytes: Buffer.from(told.stream) },
    '/run.pcm': { bytes: Buffer.from(local.samples.buffer) },
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  site?.server.close();
  rmSync(dir, { recursive: true, force: true });
});

// In the page: renders the recorded run through the worklet and compares it with the
// program's samples there, answering where they first differ (-1: nowhere).
async function renderInPage(page, startFrame, streamPath = '/run.bin') {
  return page.evaluate(async (startFrame, streamPath) => {
    const bytes = async (path) => new Uint8Array(await (await fetch(path)).arrayBuffer());
    const [wasm, stream, pcm] = await Promise.all(['/chip.wasm', streamPath, '/run.pcm'].map(bytes));
    const expected = new Int16Array(pcm.buffer);
    const tuneFrames = expected.length / 2;
    const context = new OfflineAudioContext(2, startFrame + tuneFrames, 44100);
    await context.audioWorklet.addModule('/chip/tune_worklet.js');
    const node = new AudioWorkletNode(context, 'kyx-tune', {
      numberOfInputs: 0,
      outputChannelCount: [2],
      processorOptions: { wasm, stream, startFrame },
    });
    node.connect(context.destination);
    const rendered = await context.startRendering();
    const left = rendered.getChannelData(0);
    const right = rendered.getChannelData(1);
    let loudest = 0;
    for (let f = 0; f < startFrame; ++f) {
      if (left[f] !== 0 || right[f] !== 0) return { differs: f, loudest };
    }
    for (let f = 0; f < tuneFrames; ++f) {
      const l = left[startFrame + f] * 32768;
      const r = right[startFrame + f] * 32768;
      loudest = Math.max(loudest, Math.abs(l));
      if (l !== expected[2 * f] || r !== expected[2 * f + 1]) {
        return { differs: startFrame + f, loudest, got: [l, r], want: [expected[2 * f], expected[2 * f + 1]] };
      }
    }
    return { differs: -1, loudest };
  }, startFrame, streamPath);
}

// 150 ms is the page's longest latency; 100 ms lies off a quantum's edge.
const cases = [0, 4410, 6615].map((startFrame) => ({ startFrame, stream: '/run.bin', how: 'the recorded run' }));
cases.push({ startFrame: 6615, stream: '/told.bin', how: 'the run told ahead' });
for (const { startFrame, stream, how } of cases) {
  test(`an OfflineAudioContext plays ${how} bit for bit from frame ${startFrame}`, async () => {
    const page = await browser.newPage();
    await page.goto(`${site.origin}/`);
    const result = await renderInPage(page, startFrame, stream);
    await page.close();
    assert.equal(result.differs, -1, JSON.stringify(result));
    assert.ok(result.loudest > 1000, 'the run had sound to compare');
  });
}
