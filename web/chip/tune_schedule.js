// SPDX-License-Identifier: GPL-2.0-or-later
// Where the tune falls in the page's audio: tune sample 0 plays at context frame
// `startFrame` (the session's start plus the page's fixed latency), and from there on every
// frame is the chip's next sample. A context that runs at the chip's own rate gets the
// chip's samples unchanged, bit for bit; any other rate gets them resampled, linearly
// between the two chip samples around each frame's instant.
const quantum = 128;  // Web Audio's render quantum

export class TuneSchedule {
  constructor(chip, { contextRateHz, startFrame }) {
    this.chip = chip;
    this.contextRateHz = contextRateHz;
    this.startFrame = startFrame;
    // For resampling: `count` of the chip's samples, from sample `base` on.
    this.base = 0;
    this.count = 0;
    this.left = new Float32Array(1 + chip.maxFrames);
    this.right = new Float32Array(1 + chip.maxFrames);
  }

  // Fills `left` and `right` with the context frames from `frame` on (the audio thread asks
  // for them in order, one quantum after another).
  fill(left, right, frame) {
    let at = 0;
    while (at < left.length && frame + at < this.startFrame) {
      left[at] = 0;
      right[at] = 0;
      ++at;
    }
    if (at === left.length) return;
    if (this.contextRateHz === this.chip.rateHz) {
      this.copyFromChip(left, right, at);
    } else {
      this.resample(left, right, at, frame + at - this.startFrame);
    }
  }

  copyFromChip(left, right, at) {
    while (at < left.length) {
      const n = Math.min(left.length - at, this.chip.maxFrames);
      const out = this.chip.render(n);
      left.set(out.left, at);
      right.set(out.right, at);
      at += n;
    }
  }

  // Frame j of the tune lies at chip sample j * chipRate / contextRate: between samples i
  // and i + 1, `fraction` of the way.
  resample(left, right, at, firstTuneFrame) {
    const chipRate = this.chip.rateHz;
    const rate = this.contextRateHz;
    for (let j = firstTuneFrame; at < left.length; ++at, ++j) {
      const i = Math.floor((j * chipRate) / rate);
      const fraction = ((j * chipRate) % rate) / rate;
      this.renderThrough(i + 1);
      const k = i - this.base;
      left[at] = this.left[k] + (this.left[k + 1] - this.left[k]) * fraction;
      right[at] = this.right[k] + (this.right[k + 1] - this.right[k]) * fraction;
    }
  }

  // Renders the chip on until sample `last` is held, a quantum at a time, keeping only the
  // sample before it from what was held.
  renderThrough(last) {
    while (this.base + this.count <= last) {
      const held = this.base + this.count;
      const keepFrom = Math.max(this.base, Math.min(last - 1, held - 1));
      const kept = held - keepFrom;
      this.left.copyWithin(0, keepFrom - this.base, this.count);
      this.right.copyWithin(0, keepFrom - this.base, this.count);
      const n = Math.min(this.chip.maxFrames, Math.max(quantum, last + 1 - held));
      const out = this.chip.render(n);
      this.left.set(out.left, kept);
      this.right.set(out.right, kept);
      this.base = keepFrom;
      this.count = kept + n;
    }
  }
}
