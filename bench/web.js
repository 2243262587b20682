// SPDX-License-Identifier: GPL-2.0-or-later
// The web page's figures, as rows for bench/table.py (figure, ours, baseline, adplay, goal):
//
//   page and assets      the bytes of the page and everything it loads, as served
//   session bytes        what one whole coder application's session sends after the page,
//                        on the wire (WebSocket framing and compression included), counted
//                        by a relay between headless Chromium and the server
//   session payload      the same session's messages before compression
//   at the menu          100 sessions waiting at the menu, over 10 s: the server's CPU and
//                        the server's and sessions' CPU, in % of one core (time on the CPU,
//                        every thread, from /proc's schedstat), and how often a session
//                        wakes in those 10 s (its voluntary context switches, every thread)
//   fade, 100 at once    100 sessions leaving at once: from the fade's first frame to the
//                        title's first character as each page would show them (at the time
//                        a frame bears, the page's latency after the session's first frame,
//                        or on arrival if later), the other 63 of 64 frames at 70.086 Hz
//                        (898.9 ms); the median and the worst session's error in %, and the
//                        least time any of those frames came before it was due; and what
//                        the fade costs, from the keys to the last session's title: the
//                        server's and sessions' CPU in % of one core and a session's wake-ups
//
//   node bench/web.js BUILD_DIR [BASELINE_BUILD_DIR]      (NODE_PATH: puppeteer-core and ws)
//
// With a baseline, the 100 sessions' figures are measured on its kyxapp too, the two taking
// turns RUNS (default 1) times; each figure is the median of its runs.
//
// To look closer: WEB_BENCH_DEBUG=1 prints the session's messages by type and each fade's
// length, WEB_BENCH_SESSIONS=N runs N sessions at once in place of 100, and
// WEB_BENCH_SESSION_ONLY=1 stops after the whole session.
"use strict";
const fs = require("fs");
const path = require("path");
const WebSocket = require("ws");

process.env.KYXAPP = path.join(path.resolve(process.argv[2] || "build"), "kyxapp");
process.env.BUILD_DIR = path.resolve(process.argv[2] || "build");
const L = require("../tests/web/lib.js");
const BASELINE = process.argv[3] ? path.join(path.resolve(process.argv[3]), "kyxapp") : null;
const RUNS = Number(process.env.RUNS) || 1;

// The page's constants, as the build made them from the program's: one retrace frame, and
// how late the page shows and sounds what the session made, in ms.
const PAGE = require(path.join(process.env.BUILD_DIR, "web/page/constants.js"));
const FRAME_MS = 1000 / PAGE.RETRACE_HZ;
const PAGE_LATENCY_MS = 1000 * PAGE.LATENCY_S;
const SESSIONS = Number(process.env.WEB_BENCH_SESSIONS) || 100;  // fewer, to look closer

function row(...cells) {
  console.log(cells.join("\t"));
}

async function pageBytes(server) {
  let total = 0;
  for (const asset of ["/", "/kyx.js", "/page_fit.js", "/page_input.js", "/page_reader.js", "/keys.js",
                       "/constants.js", "/vga.wasm"]) {
    const r = await fetch(server.url.replace(/\/$/, "") + asset);
    total += (await r.arrayBuffer()).byteLength;
  }
  return total;
}

async function wholeSession(server) {
  const counter = await L.relay(server.port);
  const browser = await L.launchBrowser();
  try {
    const tab = await L.openPage(browser, `http://127.0.0.1:${counter.port}/`);
    await L.waitForMenu(tab);
    await L.chooseCoder(tab);
    for (let i = 0; i < L.coderAnswers.length; i++) await L.typeAnswer(tab, L.coderAnswers[i], i);
    await L.waitForText(tab, "Press A Key", 60000);
    await tab.page.keyboard.press("Enter");
    await L.waitFor("the session's end", () => tab.closed, 20000);
    await L.sleep(200);
    const session = counter.counts.filter((c) => c.firstLine.startsWith("GET /session "));
    const payload = tab.received.reduce((n, m) => n + m.length, 0);
    if (process.env.WEB_BENCH_DEBUG) {
      const by = {};
      for (const m of tab.received) {
        const t = by[m[0]] ??= { messages: 0, bytes: 0 };
        t.messages++;
        t.bytes += m.length;
      }
      console.error("messages by type", JSON.stringify(by), "websocket messages", tab.wire.length,
                    "their bytes", tab.wire.reduce((n, b) => n + b, 0));
      let dac = 0, dacFrames = 0, cellBytes = 0;
      const sizes = [];
      for (const m of tab.received) {
        const p = L.frameParts(m);
        if (!p) continue;
        sizes.push(m.length);
        if (p.dacEntries) { dac += p.dacEntries * 3; dacFrames++; }
        cellBytes += p.cells.reduce((n, [, ch]) => n + 4 + 2 * ch.length, 0);
      }
      sizes.sort((a, b) => b - a);
      console.error("dac bytes", dac, "in", dacFrames, "frames; cell bytes", cellBytes, "largest", sizes.slice(0, 12).join(" "));
    }
    return { wire: session.reduce((n, c) => n + c.down, 0), payload };
  } finally {
    await L.closeBrowser(browser);
    counter.server.close();
  }
}

// What processes have used so far, every thread of each: nanoseconds on the CPU (schedstat)
// and voluntary context switches (status).
function use(pids) {
  const u = { ns: 0, wakeups: 0 };
  for (const pid of pids) {
    let tasks = [];
    try {
      tasks = fs.readdirSync(`/proc/${pid}/task`);
    } catch (_) {}
    for (const task of tasks) {
      try {
        const dir = `/proc/${pid}/task/${task}`;
        const ns = Number(fs.readFileSync(`${dir}/schedstat`, "utf8").split(" ")[0]);
        const wakeups = Number(/\nvoluntary_ctxt_switches:\s+(\d+)/.exec(fs.readFileSync(`${dir}/status`, "utf8"))[1]);
        u.ns += ns;
        u.wakeups += wakeups;
      } catch (_) {}
    }
  }
  return u;
}

// What processes used between two looks, over `seconds`: % of one core, and wake-ups each.
function used(a, b, seconds, processes) {
  return { cpu: (b.ns - a.ns) / 1e9 / seconds * 100, wakeups: (b.wakeups - a.wakeups) / processes };
}

// A client of its own: the frames it gets, with their arrival times. The tune's messages
// (0x10) come all the time, also at the menu: they are not frames.
function client(port) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`ws://127.0.0.1:${port}/session`, { origin: `http://127.0.0.1:${port}` });
    const c = { ws, frames: [], lastAt: 0 };
    const stream = new L.SessionStream();
    ws.on("message", (data) => {
      const at = performance.now();
      for (const m of stream.take(Buffer.from(data))) {
        if (m[0] === 0x10) continue;
        c.frames.push({ at, data: m });
        c.lastAt = at;
      }
    });
    ws.on("open", () => resolve(c));
    ws.on("error", reject);
  });
}

function key(c, code) {
  c.ws.send(Buffer.from([0x01, code & 0xff, code >> 8]));
}

// When the page shows a frame: at the session time it bears, one latency after the clock
// that the session's first frame started (kyx.js), or as it comes if it comes later.
function shownAt(c, f, parts) {
  const start = c.frames.find((m) => L.frameParts(m.data));
  const origin = start.at + PAGE_LATENCY_MS - L.frameParts(start.data).frame * FRAME_MS;
  const due = origin + parts.frame * FRAME_MS;
  c.worstMargin = Math.min(c.worstMargin ?? Infinity, due - f.at);
  return Math.max(f.at, due);
}

// From the fade's first frame (a DAC change with no cells, after the Enter) to the first
// frame that types a character of the title: those two frames, or null while they have not
// both come.
function fadeFrames(c, from) {
  let fade = null;
  for (const f of c.frames) {
    const p = L.frameParts(f.data);
    if (f.at < from || !p) continue;
    if (fade === null) {
      if (p.dacEntries > 0 && p.cells.length === 0) fade = { f, p };
    } else if (p.cells.some(([, chars]) => /[^ \0]/.test(chars))) {
      return { fade, title: { f, p } };
    }
  }
  return null;
}

// The fade as the page shows it, from its first frame to the title's first character.
function fadeMs(c, from) {
  const frames = fadeFrames(c, from);
  if (frames === null) return null;
  // Every frame from the keys to the title counts towards the margin.
  for (const f of c.frames) {
    const p = L.frameParts(f.data);
    if (p && f.at >= from && f.at <= frames.title.f.at) shownAt(c, f, p);
  }
  return shownAt(c, frames.title.f, frames.title.p) - shownAt(c, frames.fade.f, frames.fade.p);
}

// The server and SESSIONS sessions of `kyxapp`: at the menu, then all leaving at once.
async function hundred(dir, kyxapp) {
  const server = await L.startServer([`--max-sessions=${SESSIONS}`], dir, kyxapp);
  const clients = [];
  for (let i = 0; i < SESSIONS; i++) clients.push(await client(server.port));
  // At the menu a session sends no frames: all are there once all have been quiet a while.
  await L.waitFor("100 sessions at the menu", () => clients.every((c) => c.frames.length > 20 &&
    performance.now() - c.lastAt > 2000), 120000, 200);
  const pids = [server.child.pid, ...L.sessionPids(server)];
  if (pids.length !== SESSIONS + 1) L.fail(`${pids.length - 1} sessions, not ${SESSIONS}`);
  const sessions = pids.slice(1);
  let t0 = performance.now();
  const server0 = use([server.child.pid]), sessions0 = use(sessions), all0 = use(pids);
  await L.sleep(10000);
  let seconds = (performance.now() - t0) / 1000;
  const atMenu = { server: used(server0, use([server.child.pid]), seconds, 1),
                   sessions: used(sessions0, use(sessions), seconds, SESSIONS),
                   all: used(all0, use(pids), seconds, pids.length), seconds };

  // All leave at once: Down to the last line, Enter, and the farewell.
  const from = performance.now();
  t0 = from;
  const fade0 = use(pids), fadeSessions0 = use(sessions);
  for (const c of clients) {
    for (let i = 0; i < 4; i++) key(c, 0x5000);
    key(c, 0x1c0d);
  }
  await L.waitFor("every fade", () => clients.every((c) => fadeFrames(c, from) !== null), 60000, 5);
  seconds = (performance.now() - t0) / 1000;
  const fading = { all: used(fade0, use(pids), seconds, pids.length),
                   sessions: used(fadeSessions0, use(sessions), seconds, SESSIONS), seconds };
  await L.waitFor("every farewell", () => clients.every((c) => c.ws.readyState === WebSocket.CLOSED), 60000, 200);
  const expected = 63 * FRAME_MS;
  const durations = clients.map((c) => {
    const ms = fadeMs(c, from);
    if (ms === null) L.fail("a session without a fade");
    return ms;
  });
  if (process.env.WEB_BENCH_DEBUG) {
    console.error(durations.map((d) => d.toFixed(1)).join(" "));
    console.error(JSON.stringify({ atMenu, fading }));
  }
  // How near the latency the frames came: the least time any fade frame had to spare.
  const margin = Math.min(...clients.map((c) => c.worstMargin));
  const errors = durations.map((ms) => Math.abs(ms - expected) / expected * 100).sort((a, b) => a - b);
  await L.stopServer(server);
  return {
    serverCpu: atMenu.server.cpu, allCpu: atMenu.all.cpu, menuWakeups: atMenu.sessions.wakeups * 10 / atMenu.seconds,
    fadeCpu: fading.all.cpu, fadeWakeups: fading.sessions.wakeups, fadeS: fading.seconds,
    median: errors[errors.length >> 1], worst: errors[errors.length - 1], margin,
  };
}

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

(async () => {
  const dir = L.tempDir("bench");
  const server = await L.startServer([], dir);
  row("web: page and assets (bytes)", await pageBytes(server), "", "", "< 153600");
  const s = await wholeSession(server);
  row("web: whole session sent after the page (bytes)", s.wire, "", "", "< 20480");
  row("web: the same session's messages, uncompressed (bytes)", s.payload, "", "", "");
  await L.stopServer(server);
  if (process.env.WEB_BENCH_SESSION_ONLY) return;
  const ours = [], base = [];
  for (let r = 0; r < RUNS; r++) {
    ours.push(await hundred(dir, L.KYXAPP));
    if (BASELINE) base.push(await hundred(dir, BASELINE));
  }
  // A figure's median over the runs, ours and the baseline's, with `digits` decimals.
  const both = (name, digits) => [median(ours.map((h) => h[name])).toFixed(digits),
                                  base.length ? median(base.map((h) => h[name])).toFixed(digits) : ""];
  const n = SESSIONS;
  row(`web: server CPU, ${n} sessions at the menu (% of a core)`, ...both("serverCpu", 3), "", "< 1");
  row(`web: server and sessions CPU, ${n} at the menu (% of a core)`, ...both("allCpu", 3), "", "< 1");
  row(`web: a session at the menu, wake-ups in 10 s (mean of ${n})`, ...both("menuWakeups", 1), "", "<= 12");
  row(`web: fade, ${n} at once, server and sessions CPU from the keys to the titles (% of a core)`,
      ...both("fadeCpu", 1), "", "<= 0.5x today");
  row(`web: fade, ${n} at once, a session's wake-ups from the keys to its title (mean)`, ...both("fadeWakeups", 0), "", "");
  row(`web: fade, ${n} at once, from the keys to the last title (s)`, ...both("fadeS", 2), "", "");
  row(`web: fade, ${n} at once, median error against 63 frames (%)`, ...both("median", 3), "", "< 1");
  row(`web: fade, ${n} at once, worst session's error (%)`, ...both("worst", 3), "", "< 1");
  row(`web: fade, ${n} at once, least time a frame came before it was due (ms)`, ...both("margin", 1), "", "> 0");
  fs.rmSync(dir, { recursive: true, force: true });
})().catch((e) => L.fail(e.stack));
