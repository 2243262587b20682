// SPDX-License-Identifier: GPL-2.0-or-later
// The web page's figures, as rows for bench/table.py (figure, ours, baseline, adplay, goal):
//
//   page and assets      the bytes of the page and everything it loads, as served
//   session bytes        what one whole coder application's session sends after the page,
//                        on the wire (WebSocket framing and compression included), counted
//                        by a relay between headless Chromium and the server
//   session payload      the same session's messages before compression
//   CPU at the menu      the server and its sessions' CPU with 100 sessions at the menu,
//                        over 10 s, in % of one core
//   fade, 100 at once    100 sessions leaving at once: from the fade's first frame to the
//                        title's first character as each page would show them (at the time
//                        a frame bears, the page's latency after the session's first frame,
//                        or on arrival if later), the other 63 of 64 frames at 70.086 Hz
//                        (898.9 ms); the median and the worst session's error in %, and the
//                        least time any of those frames came before it was due
//
//   node bench/web.js BUILD_DIR      (NODE_PATH: puppeteer-core and ws)
//
// To look closer: WEB_BENCH_DEBUG=1 prints the session's messages by type and each fade's
// length, WEB_BENCH_SESSIONS=N runs N sessions at once in place of 100, and
// WEB_BENCH_SESSION_ONLY=1 stops after the whole session.
"use strict";
const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");
const WebSocket = require("ws");

process.env.KYXAPP = path.join(path.resolve(process.argv[2] || "build"), "kyxapp");
process.env.BUILD_DIR = path.resolve(process.argv[2] || "build");
const L = require("../tests/web/lib.js");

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
  for (const asset of ["/", "/kyx.js", "/keys.js", "/constants.js", "/vga.wasm"]) {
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

function cpuTicks(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const f = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      ticks += Number(f[11]) + Number(f[12]);  // utime, stime
    } catch (_) {}
  }
  return ticks;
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
// frame that types a character of the title, as the page shows them.
function fadeMs(c, from) {
  let fadeAt = null;
  for (const f of c.frames) {
    const p = L.frameParts(f.data);
    if (f.at < from || !p) continue;
    const shown = shownAt(c, f, p);
    if (fadeAt === null) {
      if (p.dacEntries > 0 && p.cells.length === 0) fadeAt = shown;
    } else if (p.cells.some(([, chars]) => /[^ \0]/.test(chars))) {
      return shown - fadeAt;
    }
  }
  return null;
}

async function hundred(dir) {
  const server = await L.startServer([`--max-sessions=${SESSIONS}`], dir);
  const clients = [];
  for (let i = 0; i < SESSIONS; i++) clients.push(await client(server.port));
  // At the menu a session sends no frames: all are there once all have been quiet a while.
  await L.waitFor("100 sessions at the menu", () => clients.every((c) => c.frames.length > 20 &&
    performance.now() - c.lastAt > 2000), 120000, 200);
  const pids = [server.child.pid, ...L.sessionPids(server)];
  if (pids.length !== SESSIONS + 1) L.fail(`${pids.length - 1} sessions, not ${SESSIONS}`);
  const hz = Number(spawnSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).stdout) || 100;
  const t0 = performance.now(), server0 = cpuTicks([server.child.pid]), all0 = cpuTicks(pids);
  await L.sleep(10000);
  const seconds = (performance.now() - t0) / 1000;
  const serverCpu = (cpuTicks([server.child.pid]) - server0) / hz / seconds * 100;
  const allCpu = (cpuTicks(pids) - all0) / hz / seconds * 100;

  // All leave at once: Down to the last line, Enter, and the farewell.
  const from = performance.now();
  for (const c of clients) {
    for (let i = 0; i < 4; i++) key(c, 0x5000);
    key(c, 0x1c0d);
  }
  await L.waitFor("every farewell", () => clients.every((c) => c.ws.readyState === WebSocket.CLOSED), 60000, 200);
  const expected = 63 * FRAME_MS;
  const durations = clients.map((c) => {
    const ms = fadeMs(c, from);
    if (ms === null) L.fail("a session without a fade");
    return ms;
  });
  if (process.env.WEB_BENCH_DEBUG) console.error(durations.map((d) => d.toFixed(1)).join(" "));
  // How near the latency the frames came: the least time any fade frame had to spare.
  const margin = Math.min(...clients.map((c) => c.worstMargin));
  const errors = durations.map((ms) => Math.abs(ms - expected) / expected * 100).sort((a, b) => a - b);
  await L.stopServer(server);
  return { serverCpu, allCpu, median: errors[errors.length >> 1], worst: errors[errors.length - 1], margin };
}

(async () => {
  const dir = L.tempDir("bench");
  const server = await L.startServer([], dir);
  row("web: page and assets (bytes)", await pageBytes(server), "", "", "< 153600");
  const s = await wholeSession(server);
  row("web: whole session sent after the page (bytes)", s.wire, "", "", "< 20480");
  row("web: the same session's messages, uncompressed (bytes)", s.payload, "", "", "");
  await L.stopServer(server);
  if (process.env.WEB_BENCH_SESSION_ONLY) return;
  const h = await hundred(dir);
  row(`web: server CPU, ${SESSIONS} sessions at the menu (% of a core)`, h.serverCpu.toFixed(3), "", "", "< 1");
  row(`web: server and sessions CPU, ${SESSIONS} at the menu (% of a core)`, h.allCpu.toFixed(3), "", "", "< 1");
  row(`web: fade, ${SESSIONS} at once, median error against 63 frames (%)`, h.median.toFixed(3), "", "", "< 1");
  row(`web: fade, ${SESSIONS} at once, worst session's error (%)`, h.worst.toFixed(3), "", "", "< 1");
  row(`web: fade, ${SESSIONS} at once, least time a frame came before it was due (ms)`, h.margin.toFixed(1), "", "", "> 0");
  fs.rmSync(dir, { recursive: true, force: true });
})().catch((e) => L.fail(e.stack));
