// SPDX-License-Identifier: GPL-2.0-or-later
// The page for every visitor, in headless Chromium with device emulation:
//  - on a 390 x 844 touch screen at ratio 3, a whole coder application typed with the touch
//    keys and Input.insertText (what phone keyboards and input methods deliver) lands byte
//    for byte as a local run's, and the page is told each scene of the show on the way;
//  - at the menu a screen reader is given the picture as a named image, the scene in the
//    status line and the menu's five items in the screen's text;
//  - at ratios 1, 1.25, 1.5, 2 and 3, in windows and on a phone held either way, each VGA
//    pixel covers a whole number of device pixels of the screenshot; under 720 x 400 device
//    pixels the whole picture is in view; no control's box overlaps the picture's;
//  - the keys left to the browser are not cancelled, the show's are; Tab leaves the picture
//    for the bar and Shift+Tab comes back;
//  - a paste types into the form, its line breaks as Enter: that application lands byte for
//    byte too.
"use strict";
const fs = require("fs");
const L = require("./lib.js");

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const MENU_ITEMS = ["[..EyE am a ANSI artist!..]", "[..EyE am a VGA  artist!..]", "[.. EyE do CODER stuff! ..]",
                    "[..  EyE write MUSIC!   ..]", "[..    EyE am done!     ..]"];
const SCENES = [1, 2, 3, 4, 5];  // dialling, menu, form, instructions, farewell

// Each window, in turn on one page: its CSS size, pixel ratio and touch, and the whole
// number of device pixels each VGA pixel then covers (0: the picture is scaled down). Each
// differs from the last in size too: an emulated ratio alone tells the page nothing.
const FITS = [
  { name: "a window", width: 800, height: 480, ratio: 1, scale: 1 },
  { name: "125%", width: 1280, height: 720, ratio: 1.25, scale: 2 },
  { name: "150%", width: 1280, height: 800, ratio: 1.5, scale: 2 },
  { name: "ratio 2", width: 1440, height: 900, ratio: 2, scale: 4 },
  { name: "a phone", width: 390, height: 844, ratio: 3, touch: true, scale: 1 },
  { name: "a phone turned", width: 844, height: 390, ratio: 3, touch: true, scale: 2 },
  { name: "a small window", width: 700, height: 380, ratio: 1, scale: 0 },
];

// Keys as the browser gives them ([code, modifier, key]), whether the page cancels them: the
// browser's are left to it; the show's (last: Down to the coder's line, and Enter) go to
// the show.
const press = ([code, modifier, key], cancelled) => ({ code, modifier, key: key ?? code, cancelled });
const KEYS = [
  ...[["Tab"], ["Tab", "shift"], ["F5"], ["F11"], ["F12"], ["KeyR", "ctrl", "r"], ["KeyL", "ctrl", "l"],
      ["KeyF", "ctrl", "f"], ["Equal", "ctrl", "="], ["Minus", "ctrl", "-"], ["KeyV", "ctrl", "v"],
      ["KeyR", "meta", "r"], ["ArrowLeft", "alt"], ["ArrowRight", "alt"]].map((k) => press(k, false)),
  ...[["Escape"], ["F1"], ["F10"], ["Backspace"], ["ArrowLeft"], ["ArrowRight"], ["Space", "alt", " "],
      ["ArrowUp"], ["ArrowDown"], ["ArrowDown"], ["ArrowDown"], ["Enter"]].map((k) => press(k, true)),
];

// The names in an accessibility snapshot, of the nodes of `role` or of all.
function names(node, role, out = []) {
  if (node.name && (!role || node.role === role)) out.push(node.name);
  for (const child of node.children || []) names(child, role, out);
  return out;
}

// What the page lays out: the picture's canvas, its box (CSS pixels) and backing store
// (device pixels), and the box of each control that shows.
function layout(tab) {
  return tab.page.evaluate(() => {
    const box = (e) => e.getBoundingClientRect().toJSON();
    const canvas = document.getElementById("vga");
    const shown = [...document.querySelectorAll("#bar button, #note")].filter((e) => e.getClientRects().length > 0);
    return {
      box: box(canvas), store: [canvas.width, canvas.height], ratio: devicePixelRatio, width: innerWidth, height: innerHeight,
      controls: shown.map((e) => ({ name: e.getAttribute("aria-label") || e.id, box: box(e) })),
      touch: shown.some((e) => e.dataset.key),
    };
  });
}

async function checkFit(tab, fit, window) {
  await tab.cdp.send("Emulation.setDeviceMetricsOverride",
                     { width: fit.width, height: fit.height, deviceScaleFactor: fit.ratio, mobile: !!fit.touch });
  await tab.cdp.send("Emulation.setTouchEmulationEnabled", { enabled: !!fit.touch, maxTouchPoints: 5 });
  // The layout, once it has settled for the new window: the touch keys take their room,
  // and the picture is fitted again.
  let last = "";
  const seen = await L.waitFor(`${fit.name}'s fit`, async () => {
    const l = await layout(tab), now = JSON.stringify(l), settled = now === last;
    last = now;
    return settled && l.ratio === fit.ratio && l.width === fit.width && l;
  }, 10000, 100);
  const { box: p, ratio, store } = seen;
  if (p.left < 0 || p.top < 0 || p.right > seen.width || p.bottom > seen.height) L.fail(`${fit.name}: the picture is cut`);
  L.expectEq(seen.touch, !!fit.touch, `${fit.name}: touch keys shown`);
  for (const c of seen.controls) {
    const b = c.box;
    if (b.left < p.right && p.left < b.right && b.top < p.bottom && p.top < b.bottom)
      L.fail(`${fit.name}: ${c.name} overlaps the picture: ${JSON.stringify(b)} and ${JSON.stringify(p)}`);
  }
  if (!fit.scale) {
    if (store[0] >= 720 || Math.round(store[0] / store[1] * 100) !== 180) L.fail(`${fit.name}: the picture is ${store}`);
    return;
  }
  // The canvas's backing store is its device pixels, from a device pixel on (to the layout's
  // precision, 1/64 of a CSS pixel), and in the screenshot each of the window's VGA pixels
  // is a whole square of k device pixels.
  const left = Math.round(p.left * ratio), top = Math.round(p.top * ratio), k = fit.scale;
  if (Math.abs(p.left * ratio - left) > ratio / 64 || Math.abs(p.top * ratio - top) > ratio / 64)
    L.fail(`${fit.name}: the picture starts between device pixels at ${p.left * ratio}, ${p.top * ratio}`);
  L.expectEq([p.width * ratio, p.height * ratio].map(Math.round), store, `${fit.name}: the canvas's device pixels`);
  // The DevTools protocol's own screenshot: puppeteer's would change the viewport for it.
  const { data } = await tab.cdp.send("Page.captureScreenshot", { format: "png" });
  const shot = L.pngPixels(Buffer.from(data, "base64"));
  L.expectEq([shot.width, shot.height], [fit.width * ratio, fit.height * ratio], `${fit.name}: the screenshot's size`);
  const x0 = left + ((store[0] - 720 * k) >> 1), y0 = top + ((store[1] - 400 * k) >> 1);
  let differ = 0;
  for (let y = 0; y < 400 * k; y++) {
    for (let x = 0; x < 720 * k; x++) {
      const at = ((y0 + y) * shot.width + x0 + x) * 4;
      const from = (Math.floor(y / k) * 720 + Math.floor(x / k)) * 4;
      if (shot.rgba.compare(window, from, from + 3, at, at + 3) !== 0) differ++;
    }
  }
  L.expectEq(differ, 0, `${fit.name}: device pixels that are not their VGA pixel's`);
}

// The desktop's visitor: what a screen reader is given, the fits, the keys, then a paste.
async function desktop(browser, url) {
  const tab = await L.openPage(browser, url);
  await L.waitForMenu(tab);
  const heard = await L.waitFor("the menu's items in the screen's text", async () => {
    const n = names(await tab.page.accessibility.snapshot());
    return MENU_ITEMS.every((item) => n.some((s) => s.includes(item))) && n;
  });
  for (const name of ["The show's screen", "At the menu: Up, Down, Enter"])
    if (!heard.includes(name)) L.fail(`a screen reader is not given "${name}": ${JSON.stringify(heard)}`);

  // The judge: what the window shows for the frames the page was sent.
  const window = L.windowPicture(tab);
  for (const fit of FITS) await checkFit(tab, fit, window);
  await tab.cdp.send("Emulation.setTouchEmulationEnabled", { enabled: false });
  await tab.cdp.send("Emulation.setDeviceMetricsOverride", { width: 800, height: 480, deviceScaleFactor: 1, mobile: false });

  // Tab goes to the bar, where the focus shows, and Shift+Tab back to the picture.
  await tab.page.keyboard.press("Tab");
  const bar = await tab.page.evaluate(() => [document.activeElement.id, document.activeElement.matches(":focus-visible"),
                                             getComputedStyle(document.activeElement).outlineStyle]);
  L.expectEq(bar, ["full", true, "solid"], "Tab's focus in the bar");
  await tab.page.keyboard.down("Shift");
  await tab.page.keyboard.press("Tab");
  await tab.page.keyboard.up("Shift");
  L.expectEq(await tab.page.evaluate(() => document.activeElement.id), "keys", "Shift+Tab's focus");

  // Each key as the browser gives it to the picture's field; the show's reach the show.
  const cancelled = await tab.page.evaluate((keys) => keys.map(({ code, key, modifier }) => {
    const held = modifier ? { [modifier + "Key"]: true } : {};
    const e = new KeyboardEvent("keydown", { code, key, bubbles: true, cancelable: true, ...held });
    document.getElementById("keys").dispatchEvent(e);
    return e.defaultPrevented;
  }), KEYS);
  KEYS.forEach((k, i) => L.expectEq(cancelled[i], k.cancelled, `${k.modifier ? k.modifier + "+" : ""}${k.code} cancelled`));
  await L.waitForText(tab, "What type of loaders can you do?");

  // A paste of two lines fills two fields; the rest is typed.
  await tab.page.evaluate(() => {
    const data = new DataTransfer();
    data.setData("text/plain", "Pixel Pusher\r\nJos\u00e9 Doe\n");
    document.getElementById("keys").dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  });
  for (let i = 2; i < L.coderAnswers.length; i++) await L.typeAnswer(tab, L.coderAnswers[i], i);
  await L.waitForText(tab, "Okay, now");
}

// The phone's visitor: the touch keys and what its keyboard inserts, from the menu to the end.
async function phone(browser, url) {
  const tab = await L.openPage(browser, url, PHONE);
  await L.waitForMenu(tab);
  const buttons = names(await tab.page.accessibility.snapshot(), "button");
  for (const name of ["Up", "Down", "Left", "Enter", "Backspace"])
    if (!buttons.includes(name)) L.fail(`no touch key named ${name}: ${JSON.stringify(buttons)}`);
  const touch = (name) => tab.page.tap(`#touch [aria-label="${name}"]`);
  const insert = (text) => tab.cdp.send("Input.insertText", { text });
  await touch("Down");
  await touch("Down");
  await touch("Enter");
  await L.waitForText(tab, "What type of loaders can you do?");
  for (let i = 0; i < L.coderAnswers.length; i++) {
    if (i === 0) {
      await insert(L.coderAnswers[i] + "x");
      await touch("Backspace");
    } else {
      await insert(L.coderAnswers[i]);
    }
    await touch("Enter");
  }
  await L.waitForText(tab, "Press A Key", 60000);
  await touch("Enter");
  await L.waitFor("the phone's session to end", () => tab.closed, 20000);
  L.expectEq(tab.received.filter((m) => m[0] === 0x03).map((m) => m[1]), SCENES, "the scenes the page was told");
  const end = await tab.page.evaluate(() => document.getElementById("note").textContent);
  if (!/ended/.test(end)) L.fail("after the farewell the phone says: " + end);
}

(async () => {
  const dir = L.tempDir("visitors");
  const server = await L.startServer([], dir);
  const browser = await L.launchBrowser();
  try {
    // One after the other: a tab in the background is not laid out until it is seen again.
    await phone(browser, server.url);
    await desktop(browser, server.url);
    await L.waitFor("both applications whole", () => ["coder.app", "coder-2.app"].every((f) =>
      L.readFileOr(dir + "/" + f, Buffer.alloc(0)).length === L.coderFile.length), 5000);
    for (const f of ["coder.app", "coder-2.app"])
      L.expectEq(fs.readFileSync(dir + "/" + f).toString("hex"), L.coderFile.toString("hex"), f + " byte for byte");
  } finally {
    await L.closeBrowser(browser);
  }
  await L.stopServer(server);
  fs.rmSync(dir, { recursive: true, force: true });
  console.log("PASS");
})().catch((e) => L.fail(e.stack));
