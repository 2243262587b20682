// SPDX-License-Identifier: GPL-2.0-or-later
// What the node tests share: the build's files they load, the program's rendering of a run
// (render_wav) with its stream, and the 16-bit samples of a WAV file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

// From BUILD_DIR, which ctest sets (RENDER_WAV and CHIP_WASM name them one by one).
const buildDir = process.env.BUILD_DIR ?? 'build';
export const build = {
  renderWav: process.env.RENDER_WAV ?? join(buildDir, 'tools/render_wav/render_wav'),
  chipWasm: process.env.CHIP_WASM ?? join(buildDir, 'web/chip/chip.wasm'),
  constants: join(buildDir, 'web/page/constants.js'),
};

// The 16-bit stereo samples of a canonical WAV file (render_wav writes its data at byte 44).
export function wavSamples(path) {
  const bytes = readFileSync(path);
  assert.equal(bytes.toString('latin1', 36, 40), 'data');
  const length = bytes.readUInt32LE(40);
  return new Int16Array(bytes.buffer.slice(bytes.byteOffset + 44, bytes.byteOffset + 44 + length));
}

// render_wav's samples of a run and the card's event stream it wrote beside them.
export function renderRun(dir, name, args) {
  const wav = join(dir, `${name}.wav`);
  const stream = join(dir, `${name}.bin`);
  execFileSync(build.renderWav, [wav, ...args, '--chip-stream', stream]);
  return { samples: wavSamples(wav), stream: new Uint8Array(readFileSync(stream)) };
}

export function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; ++i) if (a[i] !== b[i]) return i;
  return a.length === b.length ? -1 : n;
}
