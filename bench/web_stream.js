// SPDX-License-Identifier: GPL-2.0-or-later
// The web session's stream (PageStream, web/PROTOCOL.md) against WebSocket's own
// permessage-deflate, on the shortest session: a visitor who dials in and, once the menu is
// there, leaves by its last line at once (the farewell's fade, the tune's stop). Every
// figure is what the server sent on the session's connection (the upgrade's answer, every
// WebSocket frame, the close), counted by a relay between headless Chromium and the server.
// Chromium offers what it always offers, `permessage-deflate; client_max_window_bits`.
//
//   as served            the session of `kyxapp --serve`, the visitor's keys pressed in the
//                        page; its deliveries (the messages each WebSocket message held)
//                        are recorded for the rest
//   replayed: PageStream the recording sent again by bench/web_stream_replay as the session
//                        sends it, to Chromium
//   replayed: Beast      each of the recording's messages a WebSocket message of its own,
//                        through Beast's permessage-deflate with context takeover and the
//                        stream's level (9), memory (9) and 32 KB window
//   replayed: ws         the same through node's ws server (zlib, level 9, memory 9,
//                        context takeover): a permessage-deflate that ends each message
//                        with a sync flush
//   ratios               Beast's bytes over PageStream's (above 1.05 PageStream is kept),
//                        and ws's
//   CPU                  the replay's own CPU time compressing and writing the session,
//                        median of RUNS (default 3) replays each
//
// Every replay is checked: the messages Chromium got are the recording's, in order.
//
//   node bench/web_stream.js BUILD_DIR      (NODE_PATH: puppeteer-core and ws)
"use strict";
const fs = require("fs");
const path = require("path");
const { execFile } = require("child_process");
const WebSocket = require("ws");

const build = path.resolve(process.argv[2] || "build");
process.env.KYXAPP = path.join(build, "kyxapp");
process.env.BUILD_DIR = build;
const L = require("../tests/web/lib.js");

const REPLAY = path.join(build, "bench", "web_stream_replay");
const RUNS = Number(process.env.RUNS) || 3;

function row(...cells) {
  console.log(cells.join("\t"));
}

const median = (values) => [...values].sort((a, b) => a - b)[(values.length - 1) >> 1];
const sessionOf = (counter) => {
  const session = counter.counts.filter((c) => c.firstLine.startsWith("GET /session "));
  if (session.length !== 1) L.fail(`${session.length} session connections, not 1`);
  return session[0];
};
const extensionOf = (c) => (/^sec-websocket-extensions:\s*(.*)$/im.exec(c.answer) || [])[1] || "none";

// The shortest session as served; its deliveries, each the messages one WebSocket message held.
async function asServed(browser, dir) {
  const server = await L.startServer([], dir);
  const counter = await L.relay(server.port);
  try {
    const tab = await L.openPage(browser, `http://127.0.0.1:${counter.port}/`);
    await L.waitForMenu(tab);
    for (let i = 0; i < 4; i++) await tab.page.keyboard.press("ArrowDown");
    await tab.page.keyboard.press("Enter");
    await L.waitFor("the session's end", () => tab.closed, 30000);
    await L.sleep(200);
    await tab.page.close();
    const c = sessionOf(counter);
    if (extensionOf(c) !== "none") L.fail(`the session took ${extensionOf(c)}`);
    return { bytes: c.down, deliveries: tab.deliveries.filter((d) => d.length > 0) };
  } finally {
    counter.server.close();
    await L.stopServer(server);
  }
}

// The recording as web_stream_replay reads it: per delivery its count, per message its length.
function recording(deliveries) {
  const u32 = (n) => {
    const b = Buffer.alloc(4);
    b.writeUInt32LE(n);
    return b;
  };
  return Buffer.concat(deliveries.flatMap((d) => [u32(d.length), ...d.flatMap((m) => [u32(m.length), m])]));
}

// A tab of Chromium dials the server at `port` (through a relay) and stays until it is closed.
// Answers the bytes the server sent, the extension it took and the messages the tab got
// (read from the session's stream where no extension was taken).
async function visit(browser, port) {
  const counter = await L.relay(port);
  const page = await browser.newPage();
  try {
    const cdp = await page.target().createCDPSession();
    await cdp.send("Network.enable");
    const chunks = [];
    cdp.on("Network.webSocketFrameReceived", (e) => {
      if (e.response.opcode === 2) chunks.push(Buffer.from(e.response.payloadData, "base64"));
    });
    await page.evaluate((url) => new Promise((resolve) => {
      const socket = new WebSocket(url);
      socket.onclose = resolve;
    }), `ws://127.0.0.1:${counter.port}/session`);
    await L.sleep(200);
    const c = sessionOf(counter);
    const extension = extensionOf(c);
    let messages = chunks;
    if (extension === "none") {
      const stream = new L.SessionStream();
      messages = chunks.flatMap((chunk) => stream.take(chunk));
    }
    return { bytes: c.down, extension, messages };
  } finally {
    await page.close();
    counter.server.close();
  }
}

function expectSame(got, deliveries, what) {
  const want = deliveries.flat();
  if (got.length !== want.length || got.some((m, i) => !m.equals(want[i]))) {
    L.fail(`${what}: Chromium got ${got.length} messages, not the recording's ${want.length}`);
  }
}

// One replay by web_stream_replay in `mode`: its bytes and its CPU.
async function replay(browser, file, mode, deliveries, dir) {
  const portFile = path.join(dir, `port-${mode}`);
  fs.rmSync(portFile, { force: true });
  // A replay nobody visits ends on its own.
  const done = new Promise((resolve) => {
    execFile(REPLAY, [file, mode, portFile], { timeout: 60000 }, (error, stdout, stderr) =>
      resolve({ error, stdout, stderr }));
  });
  await L.waitFor("the replay's port", () => fs.existsSync(portFile) && fs.readFileSync(portFile, "utf8").includes("\n"));
  const seen = await visit(browser, Number(fs.readFileSync(portFile, "utf8")));
  const out = await done;
  if (out.error) L.fail(`web_stream_replay ${mode}: ${out.stderr || out.error.message}`);
  const [cpuUs, taken] = out.stdout.trim().split("\t");
  const wanted = mode === "permessage-deflate" ? "permessage-deflate" : "none";
  if (taken !== wanted || !seen.extension.startsWith(wanted)) {
    L.fail(`web_stream_replay ${mode}: the extension taken was ${seen.extension}`);
  }
  expectSame(seen.messages, deliveries, `web_stream_replay ${mode}`);
  return { bytes: seen.bytes, cpuUs: Number(cpuUs) };
}

// The same messages through node's ws server, whose permessage-deflate is zlib's with a sync
// flush at the end of each message.
async function replayWs(browser, deliveries) {
  const server = new WebSocket.WebSocketServer({
    host: "127.0.0.1", port: 0,
    perMessageDeflate: { zlibDeflateOptions: { level: 9, memLevel: 9 }, threshold: 0 },
  });
  await new Promise((r) => server.on("listening", r));
  server.on("connection", async (ws) => {
    for (const m of deliveries.flat()) await new Promise((r) => ws.send(m, { binary: true }, r));
    ws.close(1000);
  });
  try {
    const seen = await visit(browser, server.address().port);
    if (!seen.extension.startsWith("permessage-deflate")) L.fail(`ws took ${seen.extension}`);
    expectSame(seen.messages, deliveries, "the ws server");
    return seen.bytes;
  } finally {
    server.close();
  }
}

(async () => {
  const dir = L.tempDir("bench-stream");
  const browser = await L.launchBrowser();
  try {
    const served = await asServed(browser, dir);
    const file = path.join(dir, "session.rec");
    fs.writeFileSync(file, recording(served.deliveries));
    const runs = { "page-stream": [], "permessage-deflate": [] };
    for (let r = 0; r < RUNS; r++) {
      for (const mode of Object.keys(runs)) runs[mode].push(await replay(browser, file, mode, served.deliveries, dir));
    }
    const bytes = (mode) => median(runs[mode].map((x) => x.bytes));
    const cpu = (mode) => median(runs[mode].map((x) => x.cpuUs));
    const ws = await replayWs(browser, served.deliveries);
    const messages = served.deliveries.flat();
    const name = "web shortest session (menu, then leave)";
    row(`${name}: its messages (count)`, messages.length);
    row(`${name}: WebSocket messages as served (count)`, served.deliveries.length);
    row(`${name}: its messages, uncompressed (bytes)`, messages.reduce((n, m) => n + m.length, 0));
    row(`${name}: sent as served, PageStream (bytes)`, served.bytes);
    row(`${name}: sent replayed, PageStream (bytes)`, bytes("page-stream"));
    row(`${name}: sent replayed, Beast's permessage-deflate (bytes)`, bytes("permessage-deflate"));
    row(`${name}: sent replayed, ws's permessage-deflate (bytes)`, ws);
    row("web shortest session: Beast's permessage-deflate over PageStream (bytes, x)",
        (bytes("permessage-deflate") / bytes("page-stream")).toFixed(3), "", "", "above 1.05 keeps PageStream");
    row("web shortest session: ws's permessage-deflate over PageStream (bytes, x)",
        (ws / bytes("page-stream")).toFixed(3));
    row("web shortest session: PageStream compressing and writing it (CPU, us)", cpu("page-stream").toFixed(0));
    row("web shortest session: Beast's permessage-deflate compressing and writing it (CPU, us)",
        cpu("permessage-deflate").toFixed(0));
  } finally {
    await L.closeBrowser(browser);
    fs.rmSync(dir, { recursive: true, force: true });
  }
})().catch((e) => L.fail(e.stack));
