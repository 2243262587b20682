// SPDX-License-Identifier: GPL-2.0-or-later
// The page's FM chip (chip.wasm) seen from a script: the same few calls in the browser's
// worklet and in node. `chip.feed` queues the bytes of the card's event stream; `chip.render`
// synthesises frames of the tune's time and answers the module's own views of them (valid
// until the next call).
export function openChip(module) {
  const instance = new WebAssembly.Instance(module, {});
  const e = instance.exports;
  e._initialize();
  e.kyx_chip_init();
  const memory = () => e.memory.buffer;
  const maxFrames = e.kyx_chip_max_frames();
  const inputBytes = e.kyx_chip_input_bytes();
  return {
    rateHz: e.kyx_chip_rate_hz(),
    maxFrames,
    // False once the stream is broken or overfills the queue.
    feed(bytes) {
      for (let at = 0; at < bytes.length; at += inputBytes) {
        const piece = bytes.subarray(at, Math.min(bytes.length, at + inputBytes));
        new Uint8Array(memory(), e.kyx_chip_input(), piece.length).set(piece);
        if (!e.kyx_chip_feed(piece.length)) return false;
      }
      return true;
    },
    render(frames) {
      if (frames > maxFrames) throw new RangeError(`at most ${maxFrames} frames at a time`);
      e.kyx_chip_render(frames);
      return {
        stereo: new Int16Array(memory(), e.kyx_chip_stereo(), 2 * frames),
        left: new Float32Array(memory(), e.kyx_chip_left(), frames),
        right: new Float32Array(memory(), e.kyx_chip_right(), frames),
      };
    },
    get sample() { return e.kyx_chip_sample(); },
    get lateRecords() { return e.kyx_chip_late_records(); },
    get recordsApplied() { return e.kyx_chip_records_applied(); },
    get broken() { return e.kyx_chip_broken() !== 0; },
  };
}
