// SPDX-License-Identifier: GPL-2.0-or-later
// The show in headless Chromium: the canvas at the menu is the window's picture of the same
// cells and DAC, pixel for pixel; two visitors at once each type a whole coder application,
// which lands byte for byte as a local run's, in two files; a third sees that all lines are
// busy; a tab closed mid-form keeps its answers and leaves no process; SIGTERM ends it all.
"use strict";
const fs = require("fs");
const L = require("./lib.js");

(async () => {
  const dir = L.tempDir("page");
  const log = dir + "/sysop.log";
  const server = await L.startServer(["--max-sessions=2", "--log=" + log], dir);
  const browser = await L.launchBrowser();
  try {
    const a = await L.openPage(browser, server.url);
    const b = await L.openPage(browser, server.url);
    L.expectEq(a.response.status(), 200, "the page");
    await L.waitForMenu(a);
    await L.waitForMenu(b);

    // Pixel for pixel: the canvas against the window showing what the page was sent.
    const canvas = await L.canvasPixels(a);
    const window = L.windowPicture(a);
    L.expectEq(canvas.length, 720 * 400 * 4, "canvas size");
    let differ = 0;
    for (let i = 0; i < canvas.length; i += 4) if (canvas.compare(window, i, i + 4, i, i + 4) !== 0) differ++;
    L.expectEq(differ, 0, "pixels that differ between the canvas and the window");
    const colours = new Set();
    for (let i = 0; i < canvas.length; i += 4) colours.add(canvas.readUInt32BE(i));
    if (colours.size < 4) L.fail("the menu shows only " + colours.size + " colours");

    // Two lines taken: a third visitor is told that all lines are busy.
    const c = await L.openPage(browser, server.url);
    L.expectEq(c.response.status(), 503, "the third visitor's page");
    const busyText = await c.page.evaluate(() => document.body.innerText);
    if (!/All lines are busy/.test(busyText)) L.fail("busy page says: " + busyText);
    await c.page.close();

    // Both type the whole coder application at once.
    await Promise.all([L.chooseCoder(a), L.chooseCoder(b)]);
    for (let i = 0; i < L.coderAnswers.length; i++) {
      await L.typeAnswer(a, L.coderAnswers[i], i);
      await L.typeAnswer(b, L.coderAnswers[i], i);
    }
    await L.waitForText(a, "Okay, now", 10000);
    await L.waitForText(b, "Okay, now", 10000);
    L.expectEq(fs.readdirSync(dir).filter((f) => f.endsWith(".app")).sort(), ["coder-2.app", "coder.app"], "two files");
    for (const f of ["coder.app", "coder-2.app"])
      L.expectEq(fs.readFileSync(dir + "/" + f).toString("hex"), L.coderFile.toString("hex"), f + " byte for byte");
    const mode = fs.statSync(dir + "/coder.app").mode & 0o777;
    L.expectEq(mode.toString(8), "600", "the answer file's mode");

    // A's visitor finishes: any key leaves the instructions, the farewell ends the session.
    await L.waitForText(a, "Press A Key", 60000);
    await a.page.keyboard.press("Space");
    await L.waitFor("A's session to end", () => a.closed, 20000);
    const aEnd = await a.page.evaluate(() => document.getElementById("note").textContent);
    if (!/ended/.test(aEnd)) L.fail("after the farewell the page says: " + aEnd);
    if (!L.screenText(a).some((r) => r.includes("KyX Application Generator v1.2"))) L.fail("no farewell title");

    // B's visitor closes his tab mid-instructions; then a new visitor closes his mid-form.
    await b.page.close();
    await L.waitFor("one session left", () => L.sessionPids(server).length === 0, 2000);
    const d = await L.openPage(browser, server.url);
    await L.waitForMenu(d);
    await L.chooseCoder(d);
    for (let i = 0; i < 3; i++) await L.typeAnswer(d, L.coderAnswers[i], i);
    await L.waitFor("the third answer saved", () => fs.existsSync(dir + "/coder-3.app") &&
      fs.readFileSync(dir + "/coder-3.app", "latin1").includes("Age: 19"), 5000);
    const closedAt = Date.now();
    await d.page.close();
    await L.waitFor("no session process", () => L.sessionPids(server).length === 0, 2000, 20);
    console.log(`the session ended ${Date.now() - closedAt} ms after its tab closed`);
    L.expectEq(fs.readFileSync(dir + "/coder-3.app", "latin1"),
      L.coderFile.toString("latin1").split("\r\n").slice(0, 5).join("\r\n") + "\r\n", "answers kept");

    // Which of the two at once took coder.app is theirs to race for.
    const lines = fs.readFileSync(log, "utf8").trim().split("\n").map((l) => l.split("\t"));
    L.expectEq(lines.map((f) => f.slice(1, 4).join(" ")), Array(3).fill("127.0.0.1 - coder"), "the sysop's log");
    L.expectEq(lines.map((f) => f[4]).sort(), ["coder-2.app", "coder-3.app", "coder.app"], "the log's files");
    L.expectEq(lines.map((f) => f[5]), ["done", "hang-up", "hang-up"], "the log's ends, in order");
  } finally {
    await L.closeBrowser(browser);
  }
  const end = await L.stopServer(server);
  L.expectEq(end, { code: 0, signal: null }, "the server's end on SIGTERM");
  fs.rmSync(dir, { recursive: true, force: true });
  console.log("PASS");
})().catch((e) => L.fail(e.stack));
