// SPDX-License-Identifier: GPL-2.0-or-later
// The tune's AudioWorklet processor, 'kyx-tune': the page's FM chip, fed the card's event
// stream by the page, rendering it where the schedule puts it. Messages on its port:
//   {type: 'stream', bytes}  the bytes of one chip message, queued in order
//   {type: 'start', frame}   tune sample 0 plays at this context frame
//   {type: 'stats'}          answered with {type: 'stats', sample, applied, late, broken}
// The module's bytes come in processorOptions.wasm; a recorded run may come whole with it,
// as processorOptions.stream (its bytes) and processorOptions.startFrame.
import { openChip } from './chip_module.js';
import { TuneSchedule } from './tune_schedule.js';

class TuneProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { wasm, stream, startFrame } = options.processorOptions;
    this.chip = openChip(new WebAssembly.Module(wasm));
    this.schedule = null;
    if (stream) this.receive({ type: 'stream', bytes: stream });
    if (startFrame !== undefined) this.receive({ type: 'start', frame: startFrame });
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    if (message.type === 'stream') {
      this.chip.feed(new Uint8Array(message.bytes));
    } else if (message.type === 'start') {
      this.schedule = new TuneSchedule(this.chip, {
        contextRateHz: sampleRate,
        startFrame: message.frame,
      });
    } else if (message.type === 'stats') {
      this.port.postMessage({
        type: 'stats',
        sample: this.chip.sample,
        applied: this.chip.recordsApplied,
        late: this.chip.lateRecords,
        broken: this.chip.broken,
      });
    }
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    if (this.schedule) {
      this.schedule.fill(left, right, currentFrame);
    } else {
      left.fill(0);
      right.fill(0);
    }
    return true;
  }
}

registerProcessor('kyx-tune', TuneProcessor);
