// SPDX-License-Identifier: GPL-2.0-or-later
// Benchmark: the tune on the web page.
//  - the bytes the card's event stream adds to a whole session: a real one through
//    `kyxapp --serve` in headless chromium (the menu, then the last line and the farewell),
//    its tune's messages as the page got them, with the length each has in the session's
//    stream, against all the session's messages, both before the stream's compression; and a long one of SESSION_S (default 300) seconds of tune, its
//    farewell's fade and stop included, rendered by render_wav with its stream;
//  - the page's chip against the local player, for the same work (synthesising TUNE_S,
//    default 60, seconds of the tune as fast as it goes), as a share of one core per second
//    of tune, medians of RUNS (default 5) runs taking turns: the local player's offline
//    render (render_wav's CPU time), the WebAssembly chip in node (its CPU time), and the
//    worklet in headless chromium's OfflineAudioContext (the time its one render thread
//    took, from the page's own clock);
//  - what streaming the tune costs a session that waits at the menu: its wake-ups in 10 s
//    (one every 2 s, as the session tells the tune 2 s at a time) and its CPU, over WAIT_S
//    (default 10) seconds; with a baseline build, its session too, the two taking turns.
// Usage: bench/tune_stream.sh BUILD_DIR [BASELINE_BUILD_DIR] (which finds puppeteer-core for
// it). Prints tab-separated rows (bench/table.py).
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { openChip } from '../web/chip/chip_module.js';
import { launchChromium, serveFiles } from '../tests/web/browser.mjs';

const build = resolve(process.argv[2] ?? 'build');
const baseline = process.argv[3] ? resolve(process.argv[3]) : null;
const renderWav = join(build, 'tools/render_wav/render_wav');
const chipWasm = join(build, 'web/chip/chip.wasm');
const chipDir = fileURLToPath(new URL('../web/chip/', import.meta.url));
const sessionS = Number(process.env.SESSION_S ?? 300);
const tuneS = Number(process.env.TUNE_S ?? 60);
const runs = Number(process.env.RUNS ?? 5);
const waitS = Number(process.env.WAIT_S ?? 10);
const rateHz = 44100;

const work = mkdtempSync(join(tmpdir(), 'kyx-tune-bench-'));
const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const row = (name, ours, goal = '', base = '') => console.log([name, ours, base, '', goal].join('\t'));

// CPU seconds (user + system) of a child process, from the shell's own timing.
function childCpuS(command, args) {
  const out = execFileSync('bash', ['-c', 'TIMEFORMAT="%U %S"; { time "$@" >/dev/null 2>&1; } 2>&1', 'cpu', command, ...args]);
  const [user, system] = out.toString().trim().split(/\s+/).map(Number);
  return user + system;
}

// A message in the session's stream before compression: its bytes and the length before it.
const onWire = (m) => m.length + (m.length < 128 ? 1 : m.length < 16384 ? 2 : 3);

// A process's time on the CPU (ns) and voluntary context switches, every thread, from /proc.
function processUse(pid) {
  const use = { ns: 0, wakeups: 0 };
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    const dir = `/proc/${pid}/task/${task}`;
    use.ns += Number(readFileSync(`${dir}/schedstat`, 'utf8').split(' ')[0]);
    use.wakeups += Number(/\nvoluntary_ctxt_switches:\s+(\d+)/.exec(readFileSync(`${dir}/status`, 'utf8'))[1]);
  }
  return use;
}

process.env.KYXAPP = join(build, 'kyxapp');
process.env.BUILD_DIR = build;
const L = createRequire(import.meta.url)('../tests/web/lib.js');

// A session of `kyxapp` in chromium: waiting at the menu, then leaving by its last line.
async function webSession(kyxapp) {
  const dir = L.tempDir('bench-tune');
  const server = await L.startServer([], dir, kyxapp);
  const browser = await L.launchBrowser();
  try {
    const tab = await L.openPage(browser, server.url);
    await L.waitForMenu(tab);
    const [pid] = L.sessionPids(server);
    const before = processUse(pid);
    await L.sleep(waitS * 1000);
    const after = processUse(pid);
    const atMenu = { wakeups: (after.wakeups - before.wakeups) * 10 / waitS,
                     cpu: (100 * (after.ns - before.ns)) / 1e9 / waitS };
    for (let i = 0; i < 4; i++) await tab.page.keyboard.press('ArrowDown');
    await tab.page.keyboard.press('Enter');
    await L.waitFor('the session to end', () => tab.closed, 30000);
    return { received: tab.received, atMenu };
  } finally {
    await L.closeBrowser(browser);
    await L.stopServer(server);
    rmSync(dir, { recursive: true, force: true });
  }
}

try {
  const { received, atMenu } = await webSession(join(build, 'kyxapp'));
  const base = baseline ? (await webSession(join(baseline, 'kyxapp'))).atMenu : null;
  const chip = received.filter((m) => m[0] === 0x10);
  const chipBytes = chip.reduce((n, m) => n + onWire(m), 0);
  const allBytes = received.reduce((n, m) => n + onWire(m), 0);
  // The tune's time: from its first record to its stop, the stream's own samples.
  const { records } = createRequire(import.meta.url)('../tests/web/chip_records.js');
  const all = [...records(Buffer.concat(chip.map((m) => m.subarray(1))))];
  const tuneS = (all[all.length - 1].sample - all[0].sample) / rateHz;
  row(`web session (menu, then leave; ${tuneS.toFixed(1)} s of tune): tune bytes before compression`, String(chipBytes));
  row('web session: tune bytes per second of tune', (chipBytes / tuneS).toFixed(1), '< 300');
  row('web session: all its messages, bytes before compression', String(allBytes));
  row(`web session waiting at the menu: wake-ups in 10 s (over ${waitS} s)`, atMenu.wakeups.toFixed(1),
    '<= 12', base?.wakeups.toFixed(1));
  row('web session waiting at the menu: % of a core', atMenu.cpu.toFixed(3), '', base?.cpu.toFixed(3));

  // The stream of a whole session: the fade at the farewell, the stop 3.5 s later.
  const stream = join(work, 'session.bin');
  execFileSync(renderWav, [join(work, 'session.wav'), String(sessionS), '--fade-at', String(sessionS - 4),
    '--stop-at', String(sessionS - 0.5), '--chip-stream', stream]);
  const bytes = statSync(stream).size;
  row(`tune stream of ${sessionS} s (render_wav), bytes`, String(bytes));
  row('tune stream (render_wav), bytes per second of tune', (bytes / (sessionS - 0.5)).toFixed(1),
    '< 300');
  // The same, told ahead as a session tells it: the fade and the stop each send again what
  // they cut.
  const told = join(work, 'told.bin');
  execFileSync(renderWav, [join(work, 'told.wav'), String(sessionS), '--fade-at', String(sessionS - 4),
    '--stop-at', String(sessionS - 0.5), '--chip-stream', told, '--told-ahead', '2.5']);
  row('tune stream told ahead 2.5 s (render_wav), bytes per second of tune',
    (statSync(told).size / (sessionS - 0.5)).toFixed(1), '< 300');

  // The same tune, rendered by each, TUNE_S seconds.
  const tuneStream = join(work, 'tune.bin');
  const tuneWav = join(work, 'tune.wav');
  execFileSync(renderWav, [tuneWav, String(tuneS), '--chip-stream', tuneStream]);
  const streamBytes = new Uint8Array(readFileSync(tuneStream));
  const module = new WebAssembly.Module(readFileSync(chipWasm));

  const site = await serveFiles({
    '/': { bytes: '<!doctype html><title>bench</title>', type: '.html' },
    '/chip/tune_worklet.js': { path: join(chipDir, 'tune_worklet.js') },
    '/chip/tune_schedule.js': { path: join(chipDir, 'tune_schedule.js') },
    '/chip/chip_module.js': { path: join(chipDir, 'chip_module.js') },
    '/chip.wasm': { path: chipWasm },
    '/tune.bin': { bytes: Buffer.from(streamBytes) },
  });
  const browser = await launchChromium();
  const page = await browser.newPage();
  await page.goto(`${site.origin}/`);

  const local = [];
  const node = [];
  const worklet = [];
  for (let r = 0; r < runs; ++r) {
    local.push((100 * childCpuS(renderWav, [join(work, 'again.wav'), String(tuneS)])) / tuneS);

    const before = process.cpuUsage();
    const chip = openChip(module);
    chip.feed(streamBytes);
    for (let f = 0; f < tuneS * rateHz; f += 128) chip.render(128);
    const used = process.cpuUsage(before);
    node.push((100 * (used.user + used.system)) / 1e6 / tuneS);

    const ms = await page.evaluate(async (tuneS) => {
      const bytes = async (path) => new Uint8Array(await (await fetch(path)).arrayBuffer());
      const [wasm, stream] = await Promise.all([bytes('/chip.wasm'), bytes('/tune.bin')]);
      const context = new OfflineAudioContext(2, tuneS * 44100, 44100);
      await context.audioWorklet.addModule('/chip/tune_worklet.js');
      new AudioWorkletNode(context, 'kyx-tune', {
        numberOfInputs: 0,
        outputChannelCount: [2],
        processorOptions: { wasm, stream, startFrame: 0 },
      }).connect(context.destination);
      const started = performance.now();
      await context.startRendering();
      return performance.now() - started;
    }, tuneS);
    worklet.push(ms / 10 / tuneS);
  }
  await browser.close();
  site.server.close();

  const ours = median(local);
  row('tune synthesised by the local player (offline), % of a core', ours.toFixed(3));
  const ratio = (v) => `${(v / ours).toFixed(2)}x the local player`;
  row('tune synthesised by the page\'s chip in node, % of a core', median(node).toFixed(3), ratio(median(node)));
  row('tune synthesised by the page\'s worklet in chromium, % of a core', median(worklet).toFixed(3),
    ratio(median(worklet)));
} finally {
  rmSync(work, { recursive: true, force: true });
}
