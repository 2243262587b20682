// SPDX-License-Identifier: GPL-2.0-or-later
// Shared steps of the web page's tests: the real program serving on loopback, Debian's
// chromium headless driven over its DevTools protocol by puppeteer-core, and what the page
// was sent, recorded from the DevTools protocol's own view of the socket.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const zlib = require("zlib");
const { varintAt } = require("./chip_records.js");

const KYXAPP = process.env.KYXAPP;
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";

// Servers still running: a failing test ends them, so that no server outlives its script.
const running = new Set();

function fail(message) {
  console.error("FAIL: " + message);
  for (const child of running) child.kill("SIGTERM");
  process.exit(1);
}

function expectEq(actual, expected, what) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) fail(`${what}: got ${a}, expected ${e}`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(what, test, timeoutMs = 10000, everyMs = 50) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > until) fail("timed out waiting for " + what);
    await sleep(everyMs);
  }
}

function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), "kyxapp-web-" + name + "-"));
}

// A port nobody listens on now; the server is told to take it, and a race lost to another
// program is retried with the next.
function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => {
      const port = s.address().port;
      s.close(() => resolve(port));
    });
    s.on("error", reject);
  });
}

// Starts `kyxapp --serve` (the build's, or the program `kyxapp`) with `args` and resolves
// once it answers on its port.
async function startServer(args, dir, kyxapp = KYXAPP) {
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = await freePort();
    const child = spawn(kyxapp, [`--serve=127.0.0.1:${port}`, `--directory=${dir}`, ...args], {
      stdio: ["ignore", "ignore", "pipe"],
    });
    let stderr = "";
    child.stderr.on("data", (d) => (stderr += d));
    const exited = new Promise((r) => child.on("exit", (code, signal) => r({ code, signal })));
    const up = await Promise.race([
      (async () => {
        for (let i = 0; i < 100; i++) {
          if (await canConnect(port)) return true;
          await sleep(50);
        }
        return false;
      })(),
      exited.then(() => false),
    ]);
    if (up) {
      running.add(child);
      exited.then(() => running.delete(child));
      return { child, port, url: `http://127.0.0.1:${port}/`, exited, stderr: () => stderr };
    }
    child.kill("SIGKILL");
    await exited;
    if (!/in use/.test(stderr)) fail("the server did not start: " + stderr);
  }
  fail("no free port for the server");
}

function canConnect(port) {
  return new Promise((resolve) => {
    const s = net.connect(port, "127.0.0.1");
    s.on("connect", () => { s.destroy(); resolve(true); });
    s.on("error", () => resolve(false));
  });
}

async function stopServer(server) {
  server.child.kill("SIGTERM");
  return server.exited;
}

async function launchBrowser() {
  const profile = tempDir("profile");
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM, headless: true, args, ignoreDefaultArgs: ["--user-data-dir"],
    defaultViewport: { width: 800, height: 480 },
  });
  browser.profile = profile;
  return browser;
}

async function closeBrowser(browser) {
  await browser.close();
  fs.rmSync(browser.profile, { recursive: true, force: true });
}

// The session's stream (web/PROTOCOL.md), read as the page reads it: each WebSocket message
// is inflated against what the stream said before it (a raw deflate stream looks back 32 KB
// at most), and yields the protocol's messages that it completes.
class SessionStream {
  constructor() {
    this.said = Buffer.alloc(0);     // the stream's last 32 KB, inflated
    this.partial = Buffer.alloc(0);  // the start of a message not yet whole
  }
  take(chunk) {
    const options = { finishFlush: zlib.constants.Z_SYNC_FLUSH };
    if (this.said.length > 0) options.dictionary = this.said;
    const out = zlib.inflateRawSync(Buffer.concat([chunk, SYNC_END]), options);
    this.said = Buffer.concat([this.said, out]).subarray(-32768);
    const bytes = Buffer.concat([this.partial, out]);
    const messages = [];
    let at = 0;
    for (let length; (length = varintAt(bytes, at)) && bytes.length - length.end >= length.value;) {
      messages.push(Buffer.from(bytes.subarray(length.end, length.end + length.value)));
      at = length.end + length.value;
    }
    this.partial = Buffer.from(bytes.subarray(at));
    return messages;
  }
}
const SYNC_END = Buffer.from([0x00, 0x00, 0xff, 0xff]);

// Opens the page at `url` in a tab of its own and dials in, recording every message the
// session sends it (tab.received, read from the session's stream), the bytes of each
// WebSocket message (tab.wire) and the messages each one completed (tab.deliveries). With
// `viewport` (puppeteer's: size, deviceScaleFactor, isMobile, hasTouch) the tab is that
// device's, and a touch screen's visitor dials in with a tap.
async function openPage(browser, url, viewport) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  const cdp = await page.target().createCDPSession();
  await cdp.send("Network.enable");
  const tab = { page, cdp, received: [], wire: [], deliveries: [], closed: false };
  const stream = new SessionStream();
  cdp.on("Network.webSocketFrameReceived", (e) => {
    if (e.response.opcode !== 2) return;
    const chunk = Buffer.from(e.response.payloadData, "base64");
    tab.wire.push(chunk.length);
    const messages = stream.take(chunk);
    tab.deliveries.push(messages);
    tab.received.push(...messages);
  });
  cdp.on("Network.webSocketClosed", () => (tab.closed = true));
  tab.response = await page.goto(url, { waitUntil: "load" });
  if (tab.response.status() === 200) await dialIn(tab, viewport?.hasTouch);
  return tab;
}

// The page waits for a click or a key before it opens the session (browsers let it sound
// only after one): the visitor clicks, or taps.
async function dialIn(tab, touch) {
  await waitFor("the page's call to dial in", () =>
    tab.page.evaluate(() => document.getElementById("note").textContent.includes("dial in")));
  if (touch) await tab.page.touchscreen.tap(10, 10);
  else await tab.page.mouse.click(10, 10);
}

// The page's canvas as 720 x 400 RGBA bytes.
async function canvasPixels(tab) {
  const b64 = await tab.page.evaluate(() => {
    const c = document.getElementById("vga");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let s = "";
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, "base64");
}

// The screen as text, from the frames the page was sent (code page 437 shown as Latin-1 for
// what the tests look for: plain ASCII).
function screenText(tab) {
  const cells = Array(2000).fill(" ");
  for (const m of tab.received) {
    const f = frameParts(m);
    if (f) for (const [first, chars] of f.cells) for (let j = 0; j < chars.length; j++) cells[first + j] = chars[j];
  }
  const rows = [];
  for (let r = 0; r < 25; r++) rows.push(cells.slice(r * 80, r * 80 + 80).join(""));
  return rows;
}

// A frame's parts (web/PROTOCOL.md): its retrace frame, how many DAC entries it changes,
// and its runs of cells as [first cell, their characters]; null for other messages.
function frameParts(m) {
  if (m[0] !== 0x02) return null;
  const parts = m[5];
  let at = 6, dacEntries = 0;
  const cells = [];
  if (parts & 1) at += 3;
  if (parts & 2) {
    const runs = m[at++];
    for (let r = 0; r < runs; r++) {
      const count = m[at + 1] + 1;
      dacEntries += count;
      at += 2 + 3 * count;
    }
  }
  if (parts & 4) {
    const runs = m.readUInt16LE(at);
    at += 2;
    for (let r = 0; r < runs; r++) {
      const first = m.readUInt16LE(at), count = m.readUInt16LE(at + 2);
      at += 4;
      let chars = "";
      for (let j = 0; j < count; j++, at += 2) chars += String.fromCharCode(m[at]);
      cells.push([first, chars]);
    }
  }
  return { frame: m.readUInt32LE(1), dacEntries, cells };
}

async function waitForText(tab, text, timeoutMs = 10000) {
  return waitFor(`"${text}" on the page`, () => screenText(tab).some((r) => r.includes(text)), timeoutMs);
}

// Waits for the menu, as it shows once the intro is over.
async function waitForMenu(tab) {
  await waitForText(tab, "[..    EyE am done!     ..]", 30000);
  await sleep(300);
}

// A key as a browser gives it: `code` and `key`, with modifiers; CDP's own key event, so
// that characters of other layouts (é on a French keyboard's Digit2) come as they would.
async function keyEvent(tab, code, key, modifiers = 0, text) {
  const params = { code, key, modifiers, windowsVirtualKeyCode: 0 };
  if (text !== undefined) params.text = text;
  await tab.cdp.send("Input.dispatchKeyEvent", { type: text !== undefined ? "keyDown" : "rawKeyDown", ...params });
  await tab.cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...params });
}

// A PNG (as a screenshot comes: 8 bits a channel, RGB or RGBA, not interlaced) as its
// width, height and RGBA bytes.
function pngPixels(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20), type = png[25];
  if (png[24] !== 8 || (type !== 2 && type !== 6) || png[28] !== 0) fail("a PNG of another kind");
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), kind = png.toString("latin1", at + 4, at + 8);
    if (kind === "IDAT") idat.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const channels = type === 6 ? 4 : 3, stride = width * channels;
  const rows = Buffer.alloc(stride * height), rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + i] = (line[i] + predicted) & 0xff;
    }
  }
  for (let i = 0; i < width * height; i++) {
    for (let k = 0; k < 3; k++) rgba[i * 4 + k] = rows[i * channels + k];
    rgba[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 255;
  }
  return { width, height, rgba };
}

function readFileOr(file, otherwise) {
  try {
    return fs.readFileSync(file);
  } catch (_) {
    return otherwise;
  }
}

module.exports = {
  KYXAPP, fail, expectEq, sleep, waitFor, tempDir, startServer, stopServer, launchBrowser,
  SessionStream, closeBrowser, openPage, canvasPixels, screenText, frameParts, waitForText, waitForMenu, keyEvent, readFileOr,
  pngPixels,
};

// A relay on loopback to `upstreamPort` that counts what the server sends on each
// connection: per connection the request's first line, the head of the server's answer (up
// to its blank line) and its bytes down, as they went on the wire.
function relay(upstreamPort) {
  const counts = [];
  const server = net.createServer((client) => {
    const upstream = net.connect(upstreamPort, "127.0.0.1");
    const c = { firstLine: "", answer: "", down: 0 };
    counts.push(c);
    client.on("data", (d) => {
      if (!c.firstLine) c.firstLine = d.toString("latin1").split("\r\n")[0];
      upstream.write(d);
    });
    upstream.on("data", (d) => {
      if (c.down === 0) c.answer = d.toString("latin1").split("\r\n\r\n")[0];
      c.down += d.length;
      client.write(d);
    });
    client.on("close", () => upstream.destroy());
    upstream.on("close", () => client.destroy());
    client.on("error", () => {});
    upstream.on("error", () => {});
  });
  return new Promise((r) => server.listen(0, "127.0.0.1", () => r({ server, counts, port: server.address().port })));
}

// The server's session processes now.
function sessionPids(server) {
  const { spawnSync } = require("child_process");
  const out = spawnSync("pgrep", ["-P", String(server.child.pid)], { encoding: "utf8" }).stdout;
  return out.split("\n").filter((l) => l.trim() !== "").map(Number);
}

// What the window shows for the frames `tab` was sent, as RGBA bytes (tests/support's
// window_picture, the window backend on SDL's offscreen driver).
function windowPicture(tab) {
  const { spawnSync } = require("child_process");
  const parts = [];
  for (const m of tab.received) {
    const n = Buffer.alloc(4);
    n.writeUInt32LE(m.length);
    parts.push(n, m);
  }
  const r = spawnSync(path.join(process.env.BUILD_DIR, "tests", "window_picture"), [],
                      { input: Buffer.concat(parts), maxBuffer: 1 << 24 });
  if (r.status !== 0) fail("window_picture: " + r.stderr);
  return r.stdout;
}

// The coder's application, typed as an applicant types it, and the file a local run
// writes for it (as the terminal's whole-run test checks it).
const coderAnswers = ["Pixel Pusher", "Jos\u00e9 Doe", "19", "04", "555-0100", "jane@example.org",
                      "12", "y", "n", "y", "y", "None, yet", "Quasar Kid", "Greets to all the groups!"];
const coderFile = Buffer.from(
  "Kyx CODER application\r\n\r\nHandle: Pixel Pusher\r\nReal name: Jos\x82 Doe\r\nAge: 19\r\n" +
  "Years Coding: 04\r\nPhone: 555-0100\r\nEmail address: jane@example.org\r\n" +
  "Number of loaders: 12\r\nText loaders: y\r\nVGA  loaders: n\r\nMods        : y\r\n" +
  "Apps        : y\r\nAffils: None, yet\r\nReferences: Quasar Kid\r\n" +
  "Last Words: Greets to all the groups!\r\n", "latin1");

// Types one answer and Enter: é as a French keyboard's Digit2 gives it, a slip corrected
// with Backspace in the handle, the space after the comma with Alt held.
async function typeAnswer(tab, answer, index) {
  const k = tab.page.keyboard;
  if (index === 0) {
    await k.type(answer + "x");
    await k.press("Backspace");
  } else if (answer.includes("\u00e9")) {
    const [before, after] = answer.split("\u00e9");
    await k.type(before);
    await keyEvent(tab, "Digit2", "\u00e9", 0, "\u00e9");
    await k.type(after);
  } else if (answer === "None, yet") {
    await k.type("None,");
    await k.down("Alt");
    await k.press("Space");
    await k.up("Alt");
    await k.type("yet");
  } else {
    await k.type(answer);
  }
  await k.press("Enter");
}

// From the menu: Down twice to the coder line, Enter, then the answers.
async function chooseCoder(tab) {
  await tab.page.keyboard.press("ArrowDown");
  await tab.page.keyboard.press("ArrowDown");
  await tab.page.keyboard.press("Enter");
  await waitForText(tab, "What type of loaders can you do?", 10000);
}

Object.assign(module.exports, { relay, sessionPids, windowPicture, coderAnswers, coderFile, typeAnswer, chooseCoder });
