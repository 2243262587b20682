// SPDX-License-Identifier: GPL-2.0-or-later
// The tune of a whole web session in headless Chromium, from the dial-in to the farewell:
//  - the page's context runs at the chip's rate, and its worklet plays every write on time
//    (none late), muted too;
//  - what the page shows and what it plays keep one clock: no frame is shown before its
//    time, and none that is due waits; the fade's frames come several to a message, none
//    after its time;
//  - while the show waits for a key at the menu, the session tells the tune ahead, a second
//    or more at a time: the page's chip holds more than half a second beyond what it plays;
//  - the farewell's fade cuts in: what was told past the moment the key was read goes, and
//    the fade begins on the player's first tick after that moment;
//  - the session's stream is the program's own: the stream render_wav writes for the same
//    run (the tune started, faded and stopped at the session's samples) tells the same
//    events at the same samples of the tune;
//  - the page's chip fed the session's stream gives render_wav's samples bit for bit, the
//    fade and the stop included: in node, and in chromium's OfflineAudioContext running
//    the page's own worklet as the server serves it;
//  - the stream costs under 300 bytes a second of tune, before compression.
"use strict";
const assert = require("assert/strict");
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const L = require("./lib.js");
const { KIND, events, records, sent } = require("./chip_records.js");

const BUILD_DIR = process.env.BUILD_DIR;
const RENDER_WAV = path.join(BUILD_DIR, "tools/render_wav/render_wav");
const CHIP_WASM = path.join(BUILD_DIR, "web/chip/chip.wasm");
const RATE = 44100;

// The page's own state, read where the page keeps it: the exports of its module.
function pageClock(tab) {
  return tab.page.evaluate(async () => {
    const { arrivals, clock, frameNow, vga, waiting } = await import("./kyx.js");
    const stats = await clock.stats();
    return {
      silent: clock.silent, rate: clock.context.sampleRate, stats, muted: clock.muted,
      renderedS: clock.context.currentTime - clock.originS, heardFrame: frameNow(), heardS: clock.sessionTimeS(),
      shownFrame: vga.kyx_frame(), waitingFrames: waiting.map((w) => (w[1] | w[2] << 8 | w[3] << 16 | w[4] << 24) >>> 0),
      arrivals: { ...arrivals },
    };
  });
}

function checkInStep(state, when) {
  assert.equal(state.silent, false, when);
  assert.equal(state.stats.late, 0, `${when}: writes played late`);
  assert.equal(state.stats.broken, false, when);
  // The worklet's time is the clock's, to a render quantum or two.
  assert.ok(Math.abs(state.stats.sample - state.renderedS * RATE) <= 256, `${when}: ${JSON.stringify(state)}`);
  // Shown: the last frame due; waiting: only frames still to come (a frame's time is
  // reached within the next display refresh).
  assert.ok(state.shownFrame <= state.heardFrame, `${when}: a frame shown early: ${JSON.stringify(state)}`);
  for (const f of state.waitingFrames) assert.ok(f >= state.heardFrame - 2, `${when}: frame ${f} waits late`);
}

// The chip messages the page has got so far, the session time of their last record, and
// for each message from `from` on, how far on it took the tune the page holds, in seconds.
function chipSoFar(tab, from = 0) {
  const chip = tab.received.filter((m) => m[0] === 0x10);
  let lastSample = 0;
  const told = [];
  for (let i = 0; i < chip.length; i++) {
    const played = records(Buffer.concat(chip.slice(0, i + 1).map((m) => m.subarray(1))));
    const last = played.length ? played[played.length - 1].sample : 0;
    if (i >= from) told.push((last - lastSample) / RATE);
    lastSample = last;
  }
  return { messages: chip.length, lastS: lastSample / RATE, told };
}

// Tick k of the tune falls on its sample ceil(k * 44100 * 65536 / 1193182): the first after
// tune sample `s`.
function tickAfter(s) {
  const perTick = (RATE * 65536) / 1193182;
  let k = Math.floor(s / perTick);
  while (Math.ceil(k * perTick) <= s) k++;
  return Math.ceil(k * perTick);
}

function wavSamples(file) {
  const bytes = fs.readFileSync(file);
  return new Int16Array(bytes.buffer.slice(bytes.byteOffset + 44, bytes.byteOffset + 44 + bytes.readUInt32LE(40)));
}

function firstDifference(got, want, offset) {
  for (let i = 0; i < 2 * offset; i++) if (got[i] !== 0) return i;
  for (let i = 0; i < want.length; i++) if (got[2 * offset + i] !== want[i]) return 2 * offset + i;
  return -1;
}

(async () => {
  const dir = L.tempDir("tune");
  const server = await L.startServer([], dir);
  const browser = await L.launchBrowser();
  try {
    const tab = await L.openPage(browser, server.url);
    await L.waitForMenu(tab);
    const atMenu = await pageClock(tab);
    assert.equal(atMenu.rate, RATE, "the context runs at the chip's rate");
    checkInStep(atMenu, "at the menu");
    assert.ok(atMenu.stats.applied > 20, "the tune plays at the menu");

    // The menu waits for a key and nothing is drawn: the tune still comes, none late
    // (checkInStep), told ahead of what the page plays by more than half a second, a second
    // or more at a time rather than tick by tick.
    const waitS = 4;
    const before = chipSoFar(tab);
    await L.sleep(waitS * 1000);
    const waited = await pageClock(tab);
    const after = chipSoFar(tab, before.messages);
    checkInStep(waited, "after a wait at the menu");
    // The page holds between 0.5 and 2.5 s of the tune beyond the session's time.
    assert.ok(after.lastS - before.lastS > waitS - 2,
              `the wait's records cover it: from ${before.lastS} s to ${after.lastS} s`);
    assert.ok(after.lastS > waited.heardS + 0.5,
              `the page holds the tune ahead of what it plays: ${after.lastS} s, heard ${waited.heardS} s`);
    assert.ok(after.told.length > 0 && after.told.every((s) => s >= 1),
              `told at the menu a second or more at a time: ${after.told.map((s) => s.toFixed(2))} s`);

    // Muted, the chip runs on and stays in step.
    await tab.page.click("#sound");
    await L.sleep(600);
    const muted = await pageClock(tab);
    assert.equal(muted.muted, true, "the mute control mutes");
    checkInStep(muted, "muted");
    assert.ok(muted.stats.applied > atMenu.stats.applied, "muted, the chip still plays its writes");
    await tab.page.click("#sound");

    // The last line leaves: the farewell fades tune and screen, then stops the tune.
    for (let i = 0; i < 4; i++) await tab.page.keyboard.press("ArrowDown");
    await tab.page.keyboard.press("Enter");
    for (let i = 0; i < 5; i++) {
      await L.sleep(250);
      if (tab.closed) break;
      checkInStep(await pageClock(tab), `in the farewell, look ${i}`);
    }
    await L.waitFor("the session to end", () => tab.closed, 30000);
    const end = await pageClock(tab);
    checkInStep(end, "at the end");
    // The fade's frames (the DAC's steps, no cells) came several to a WebSocket message, and
    // every frame came before its time.
    const isFade = (m) => { const p = L.frameParts(m); return p !== null && p.dacEntries > 0 && p.cells.length === 0; };
    const fadeDeliveries = tab.deliveries.filter((d) => d.some(isFade));
    const fadeFrames = fadeDeliveries.reduce((n, d) => n + d.filter(isFade).length, 0);
    assert.ok(fadeFrames > 60 && fadeFrames >= 3 * fadeDeliveries.length,
              `the fade's ${fadeFrames} frames came in ${fadeDeliveries.length} messages`);
    assert.equal(end.arrivals.late, 0, `frames after their time: ${JSON.stringify(end.arrivals)}`);
    console.log(`fade: ${fadeFrames} frames in ${fadeDeliveries.length} messages; ${JSON.stringify(end.arrivals)}`);

    // The session's stream, as the page got it.
    const chip = tab.received.filter((m) => m[0] === 0x10);
    const stream = Buffer.concat(chip.map((m) => m.subarray(1)));
    const all = [...records(stream)];
    const start = all[0];
    assert.equal(start.kind, KIND.reset, "the stream begins with the start's reset");
    const fade = all.find((r) => r.kind === KIND.loudness && r.loudness === 62);
    // The stop: the card cleared, then its loudness back to full for a next start.
    const stop = all[all.length - 2];
    assert.ok(fade, "the fade is in the stream");
    assert.equal(stop.kind, KIND.reset, "the stream ends with the stop's reset");
    assert.equal(all[all.length - 1].loudness, 63, "and the card's full loudness");
    const offset = start.sample;
    const tuneS = (stop.sample - offset) / RATE;

    // The fade cut in at the moment the key was read: the page held the tune beyond it, told
    // ahead, and from the cut on it was told the fade, which begins on the first tick after.
    const asSent = [...sent(stream)];
    const fadeSent = asSent.findIndex((r) => r.kind === KIND.loudness && r.loudness === 62);
    const cut = asSent.slice(0, fadeSent).findLast((r) => r.kind === KIND.cut);
    assert.ok(cut, "the fade cut what was told ahead");
    const voided = asSent.slice(0, asSent.indexOf(cut)).filter((r) => r.kind !== KIND.cut && r.sample > cut.sample);
    assert.ok(voided.length > 0 && voided[voided.length - 1].sample - cut.sample > 0.5 * RATE,
              "when the key was read, the page held more than half a second of the tune ahead");
    assert.equal(fade.sample - offset, tickAfter(cut.sample - offset), "the fade begins on the first tick after the key");
    // In the session's stream: each message's type byte and the length before it, as they
    // go in before compression (which only takes from that; the WebSocket's headers are
    // the frames' too).
    const wire = chip.reduce((n, m) => n + m.length + (m.length < 128 ? 1 : 2), 0);
    console.log(`tune stream: ${chip.length} messages, ${stream.length} bytes of records, ` +
                `${wire} in the stream, over ${tuneS.toFixed(2)} s of tune: ${(wire / tuneS).toFixed(1)} B/s`);
    assert.ok(wire / tuneS < 300, "under 300 bytes a second of tune");

    // The same run, rendered locally: tune sample 0 is the session's sample `offset`.
    const wav = path.join(dir, "local.wav");
    const localStream = path.join(dir, "local.bin");
    const lengthFrames = stop.sample - offset + RATE;
    const at = (sample) => ((sample - offset) / RATE).toFixed(9);
    // render_wav runs a tick due at a time before what it does then: the fade is asked for
    // a sample before its first tick, the stop right after the tick of its sample.
    execFileSync(RENDER_WAV, [wav, (lengthFrames / RATE).toFixed(9), "--fade-at", at(fade.sample - 1),
                              "--stop-at", at(stop.sample), "--chip-stream", localStream]);
    const local = wavSamples(wav);
    const expected = Buffer.from(fs.readFileSync(localStream));
    // The same events at the same samples of the tune, whatever records they came in.
    assert.deepEqual(events(stream, offset), events(expected), "the session's stream is render_wav's for the same run");

    // The page's chip in node, fed the session's stream.
    const { openChip } = await import(path.join(__dirname, "../../web/chip/chip_module.js"));
    const page = openChip(new WebAssembly.Module(fs.readFileSync(CHIP_WASM)));
    assert.ok(page.feed(new Uint8Array(stream)));
    const frames = offset + lengthFrames;
    const played = new Int16Array(2 * frames);
    for (let f = 0; f < frames; f += 4096) played.set(page.render(Math.min(4096, frames - f)).stereo, 2 * f);
    assert.equal(firstDifference(played, local, offset), -1, "node: the page's chip gives the program's samples");
    assert.ok(local.some((s) => Math.abs(s) > 1000), "the run had sound to compare");

    // The same in chromium, through the worklet the server serves.
    const offline = await browser.newPage();
    await offline.goto(server.url);
    const b64 = await offline.evaluate(async (streamB64, frames) => {
      const stream = Uint8Array.from(atob(streamB64), (c) => c.charCodeAt(0));
      const wasm = new Uint8Array(await (await fetch("/chip.wasm")).arrayBuffer());
      const context = new OfflineAudioContext(2, frames, 44100);
      await context.audioWorklet.addModule("/tune_worklet.js");
      new AudioWorkletNode(context, "kyx-tune", {
        numberOfInputs: 0, outputChannelCount: [2], processorOptions: { wasm, stream, startFrame: 0 },
      }).connect(context.destination);
      const out = await context.startRendering();
      const l = out.getChannelData(0), r = out.getChannelData(1);
      const pcm = new Int16Array(2 * frames);
      for (let i = 0; i < frames; i++) {
        pcm[2 * i] = l[i] * 32768;
        pcm[2 * i + 1] = r[i] * 32768;
      }
      let s = "";
      const bytes = new Uint8Array(pcm.buffer);
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(s);
    }, stream.toString("base64"), frames);
    const rendered = Buffer.from(b64, "base64");
    const renderedPcm = new Int16Array(rendered.buffer, rendered.byteOffset, rendered.length / 2);
    assert.equal(firstDifference(renderedPcm, local, offset), -1, "chromium: the worklet gives the program's samples");
    await offline.close();
  } finally {
    await L.closeBrowser(browser);
  }
  L.expectEq(await L.stopServer(server), { code: 0, signal: null }, "the server's end");
  fs.rmSync(dir, { recursive: true, force: true });
  console.log("PASS");
})().catch((e) => L.fail(e.stack));
