// SPDX-License-Identifier: GPL-2.0-or-later
// The page's tune clock in headless chromium, live: the context runs at the chip's rate,
// the worklet plays the writes on time after the latency, and muted it runs on; where the
// browser has no Web Audio, the clock is silent and still keeps the session's time.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchChromium, serveFiles } from './browser.mjs';
import { build, renderRun } from './wav.mjs';

const chipDir = fileURLToPath(new URL('../../web/chip/', import.meta.url));
const dir = mkdtempSync(join(tmpdir(), 'kyx-page-tune-'));
let browser;
let site;

before(async () => {
  const local = renderRun(dir, 'run', ['5']);
  const files = { '/': { bytes: '<!doctype html><title>tune</title>', type: '.html' } };
  for (const name of ['page_tune.js', 'tune_worklet.js', 'tune_schedule.js', 'chip_module.js']) {
    files[`/chip/${name}`] = { path: join(chipDir, name) };
  }
  // The page's constants, which page_tune.js imports beside it, are made by the build.
  files['/chip/constants.js'] = { path: build.constants };
  files['/chip.wasm'] = { path: build.chipWasm };
  files['/run.bin'] = { bytes: Buffer.from(local.stream) };
  site = await serveFiles(files);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  site?.server.close();
  rmSync(dir, { recursive: true, force: true });
});

test('a live context plays the writes on time and runs on muted', async () => {
  const page = await browser.newPage();
  await page.goto(`${site.origin}/`);
  const result = await page.evaluate(async () => {
    const { tuneContext, openClock, latencyS } = await import('/chip/page_tune.js');
    const bytes = async (path) => new Uint8Array(await (await fetch(path)).arrayBuffer());
    const context = tuneContext();
    const clock = await openClock(context, await bytes('/chip.wasm'), '/chip/tune_worklet.js');
    const stream = await bytes('/run.bin');
    clock.begin(0);
    clock.feed(stream);
    const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    await sleep(1500);
    const heard = await clock.stats();
    const heardAtS = context.currentTime - clock.originS;
    clock.muted = true;
    await sleep(500);
    const muted = await clock.stats();
    const mutedAtS = context.currentTime - clock.originS;
    return { rate: context.sampleRate, silent: clock.silent, latencyS, heard, heardAtS, muted, mutedAtS };
  });
  await page.close();
  assert.equal(result.rate, 44100);
  assert.equal(result.silent, false);
  // The worklet's tune time is the context's time since session time 0, to a quantum.
  for (const [stats, atS] of [[result.heard, result.heardAtS], [result.muted, result.mutedAtS]]) {
    assert.ok(Math.abs(stats.sample - atS * 44100) <= 2 * 128, JSON.stringify(result));
  }
  assert.ok(result.heard.applied > 10, JSON.stringify(result));
  assert.ok(result.muted.applied > result.heard.applied, 'muted, the chip still plays its writes');
  assert.equal(result.muted.late, 0);
  assert.equal(result.muted.broken, false);
});

test('without Web Audio the clock is silent and keeps the session time', async () => {
  const page = await browser.newPage();
  await page.goto(`${site.origin}/`);
  const result = await page.evaluate(async () => {
    delete window.AudioContext;
    delete window.webkitAudioContext;
    const { tuneContext, openClock, latencyS } = await import('/chip/page_tune.js');
    const clock = await openClock(tuneContext(), new Uint8Array(0), '/chip/tune_worklet.js');
    clock.begin(0);
    const start = clock.sessionTimeS();
    await new Promise((resolve) => setTimeout(resolve, 300));
    return { silent: clock.silent, reason: clock.reason, start, later: clock.sessionTimeS(), latencyS };
  });
  await page.close();
  assert.equal(result.silent, true);
  assert.equal(result.reason, 'no Web Audio');
  assert.ok(Math.abs(result.start + result.latencyS) < 0.02, JSON.stringify(result));
  assert.ok(Math.abs(result.later - result.start - 0.3) < 0.1, JSON.stringify(result));
});
