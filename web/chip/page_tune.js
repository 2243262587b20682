// SPDX-License-Identifier: GPL-2.0-or-later
// The tune on the page, and the page's one clock. The session's register writes play on the
// page's own FM chip in an AudioWorklet, a fixed latency after they were made; the screen's
// frames are shown by the same clock, so that the fade of the screen and of the tune keep
// in step. Where the tune cannot play (no Web Audio, no AudioWorklet, no WebAssembly), the
// clock is the page's own and the show runs silently.
//
// The chip's records count samples at the chip's rate from the session's time 0, the time
// of its frames too.
//
//   const context = tuneContext();          // inside the visitor's gesture
//   const clock = await openClock(context, wasmBytes, workletUrl);
//   clock.begin(sessionNowS);               // at the first frame: the session time it bears
//   clock.feed(bytes);                      // each chip message's records
//   clock.sessionTimeS();                   // the session time seen and heard now
//   clock.muted = true;                     // the chip runs on, unheard

// latencyS: how long after the session made them the page plays its writes and shows its
// frames (console/web/page_latency.h says why). chipRateHz: the chip's own rate; where the
// context runs at it, the page's samples are the program's.
import { CHIP_RATE_HZ as chipRateHz, LATENCY_S as latencyS } from './constants.js';

export { latencyS };

// An AudioContext at the chip's rate, or at the browser's own where it refuses that rate;
// null without Web Audio. Call it inside the visitor's gesture, so that it may sound.
export function tuneContext() {
  const Context = globalThis.AudioContext ?? globalThis.webkitAudioContext;
  if (!Context || typeof WebAssembly !== 'object') return null;
  try {
    return new Context({ sampleRate: chipRateHz, latencyHint: 'interactive' });
  } catch {
    try {
      return new Context({ latencyHint: 'interactive' });
    } catch {
      return null;
    }
  }
}

// The clock with the tune, or without it where `context` is null or the worklet will not
// load; `silent` says which (and `reason`, why).
export async function openClock(context, wasmBytes, workletUrl) {
  if (context && context.audioWorklet) {
    try {
      await context.audioWorklet.addModule(workletUrl);
      const node = new AudioWorkletNode(context, 'kyx-tune', {
        numberOfInputs: 0,
        outputChannelCount: [2],
        processorOptions: { wasm: wasmBytes },
      });
      const gain = new GainNode(context);
      node.connect(gain).connect(context.destination);
      if (context.state !== 'running') await context.resume();
      return new TuneClock(context, node, gain);
    } catch (error) {
      return new SilentClock(`${error}`);
    }
  }
  return new SilentClock(context ? 'no AudioWorklet' : 'no Web Audio');
}

class TuneClock {
  constructor(context, node, gain) {
    this.context = context;
    this.node = node;
    this.gain = gain;
    this.silent = false;
    this.originS = null; // the context time of session time 0
    this.resampled = context.sampleRate !== chipRateHz;
  }

  // Session time `sessionNowS` (that of a message just come) is seen and heard one latency
  // from now; so is everything after it, by the same clock.
  begin(sessionNowS) {
    this.originS = this.context.currentTime + latencyS - sessionNowS;
    const frame = Math.round(this.originS * this.context.sampleRate);
    this.node.port.postMessage({ type: 'start', frame });
  }

  feed(bytes) {
    const copy = bytes.slice();
    this.node.port.postMessage({ type: 'stream', bytes: copy.buffer }, [copy.buffer]);
  }

  // What is heard now, in the session's time: the context's time at the output, which lags
  // its render position by the device's own latency.
  sessionTimeS() {
    if (this.originS === null) return 0;
    const heard = this.context.getOutputTimestamp?.().contextTime ?? this.context.currentTime;
    return heard - this.originS;
  }

  get muted() {
    return this.gain.gain.value === 0;
  }

  set muted(on) {
    this.gain.gain.value = on ? 0 : 1;
  }

  // The worklet's own count: samples rendered, records applied, records late, broken.
  stats() {
    return new Promise((resolve) => {
      const port = this.node.port;
      const previous = port.onmessage;
      port.onmessage = (event) => {
        if (event.data.type !== 'stats') return;
        port.onmessage = previous;
        resolve(event.data);
      };
      port.postMessage({ type: 'stats' });
    });
  }
}

class SilentClock {
  constructor(reason) {
    this.silent = true;
    this.reason = reason;
    this.originMs = null;
    this.muted = true;
    this.resampled = false;
  }

  begin(sessionNowS) {
    this.originMs = performance.now() + 1000 * (latencyS - sessionNowS);
  }

  feed() {}

  sessionTimeS() {
    return this.originMs === null ? 0 : (performance.now() - this.originMs) / 1000;
  }
}
