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

const KYXAPP = process.env.KYXAPP;
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";

function fail(message) {
  console.error("FAIL: " + message);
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

// Starts `kyxapp --serve` with `args` and resolves once it answers on its port.
async function startServer(args, dir) {
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = await freePort();
    const child = spawn(KYXAPP, [`--serve=127.0.0.1:${port}`, `--directory=${dir}`, ...args], {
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
    if (up) return { child, port, url: `http://127.0.0.1:${port}/`, exited, stderr: () => stderr };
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

// Opens the page at `url` in a tab of its own, recording every binary message the session
// sends it (tab.received) and the bytes of the socket's messages (tab.bytes).
async function openPage(browser, url) {
  const page = await browser.newPage();
  const cdp = await page.target().createCDPSession();
  await cdp.send("Network.enable");
  const tab = { page, cdp, received: [], closed: false };
  cdp.on("Network.webSocketFrameReceived", (e) => {
    if (e.response.opcode === 2) tab.received.push(Buffer.from(e.response.payloadData, "base64"));
  });
  cdp.on("Network.webSocketClosed", () => (tab.closed = true));
  tab.response = await page.goto(url, { waitUntil: "load" });
  return tab;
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
    if (m[0] !== 0x02) continue;
    let at = 8;
    const dac = m.readUInt16LE(at);
    at += 2 + 4 * dac;
    const runs = m.readUInt16LE(at);
    at += 2;
    for (let r = 0; r < runs; r++) {
      const first = m.readUInt16LE(at), count = m.readUInt16LE(at + 2);
      at += 4;
      for (let j = 0; j < count; j++, at += 2) cells[first + j] = String.fromCharCode(m[at]);
    }
  }
  const rows = [];
  for (let r = 0; r < 25; r++) rows.push(cells.slice(r * 80, r * 80 + 80).join(""));
  return rows;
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

function readFileOr(file, otherwise) {
  try {
    return fs.readFileSync(file);
  } catch (_) {
    return otherwise;
  }
}

module.exports = {
  KYXAPP, fail, expectEq, sleep, waitFor, tempDir, startServer, stopServer, launchBrowser,
  closeBrowser, openPage, canvasPixels, screenText, waitForText, waitForMenu, keyEvent, readFileOr,
};
