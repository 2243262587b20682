// SPDX-License-Identifier: GPL-2.0-or-later
// The page's glue: the session's socket, the canvas and the keyboard. What the screen shows
// is worked out by vga.wasm (the session's own frame reader and the window's picture code);
// which BIOS code a key gives comes from keys.js, made from the window's key table.
"use strict";

const PROTOCOL_VERSION = 1;
const MSG_HELLO = 0x01, MSG_FRAME = 0x02;
const PAGE_KEYS = 0x01, PAGE_TEXT = 0x02;
const WIDTH = 720, HEIGHT = 400;
const RETRACE_HZ = 28322000 / (900 * 449);
// Keys the browser keeps whatever a page does.
const BROWSER_KEYS = new Set(["KeyW", "KeyT", "KeyN"]);

const canvas = document.getElementById("vga");
const note = document.getElementById("note");
const context = canvas.getContext("2d");
const image = context.createImageData(WIDTH, HEIGHT);

let vga = null;        // the module's exports
let opened = false;    // the socket opened, so its end is the show's end, not a refusal
let base = { frame: 0, at: 0 };  // the session's retrace frame at a moment of the page's clock
let paintedPhase = -1;

function say(text) {
  note.textContent = text;
}

// The largest whole-number scale at which the picture fits the window.
function fit() {
  const k = Math.max(1, Math.floor(Math.min(innerWidth / WIDTH, innerHeight / HEIGHT)));
  canvas.style.width = WIDTH * k + "px";
  canvas.style.height = HEIGHT * k + "px";
}

function frameNow() {
  return base.frame + Math.floor((performance.now() - base.at) * RETRACE_HZ / 1000);
}

// Text blinks every 16 frames, the cursor every 8: the picture changes only then.
function phaseOf(frame) {
  return Math.floor(frame / 8);
}

function paint(frame) {
  const at = vga.kyx_paint(frame >>> 0);
  image.data.set(new Uint8ClampedArray(vga.memory.buffer, at, WIDTH * HEIGHT * 4));
  context.putImageData(image, 0, 0);
  paintedPhase = phaseOf(frame);
}

function blinkLoop() {
  const frame = frameNow();
  if (vga.kyx_blinks() && phaseOf(frame) !== paintedPhase) paint(frame);
  requestAnimationFrame(blinkLoop);
}

function onFrame(bytes) {
  if (bytes.length > vga.kyx_inbox_bytes()) return false;
  new Uint8Array(vga.memory.buffer, vga.kyx_inbox(), bytes.length).set(bytes);
  if (!vga.kyx_apply(bytes.length)) return false;
  base = { frame: vga.kyx_frame(), at: performance.now() };
  paint(base.frame);
  return true;
}

function send(socket, type, payload) {
  if (socket.readyState !== WebSocket.OPEN) return;
  const message = new Uint8Array(1 + payload.length);
  message[0] = type;
  message.set(payload, 1);
  socket.send(message);
}

function sendKey(socket, code) {
  send(socket, PAGE_KEYS, [code & 0xFF, code >> 8]);
}

function keyHandler(socket) {
  return (e) => {
    if (e.ctrlKey && BROWSER_KEYS.has(e.code)) return;
    const codes = KYX_KEYS[e.code];
    if (!codes) return;
    const altGraph = e.getModifierState("AltGraph");
    const ctrl = e.ctrlKey && !altGraph, alt = e.altKey && !altGraph;
    const state = (e.shiftKey ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0) |
                  (e.getModifierState("NumLock") ? 8 : 0);
    e.preventDefault();
    const code = codes[state];
    if (code) {
      sendKey(socket, code);
    } else if (!ctrl && !alt && [...e.key].length === 1) {
      // A key that types: its character in the visitor's layout.
      send(socket, PAGE_TEXT, new TextEncoder().encode(e.key));
    }
  };
}

async function busy() {
  try {
    const r = await fetch("/", { method: "HEAD", cache: "no-store" });
    return r.status === 503;
  } catch (_) {
    return false;
  }
}

function connect() {
  const scheme = location.protocol === "https:" ? "wss:" : "ws:";
  const socket = new WebSocket(scheme + "//" + location.host + "/session");
  socket.binaryType = "arraybuffer";
  let greeted = false;
  socket.onopen = () => { opened = true; };
  socket.onmessage = (event) => {
    if (!(event.data instanceof ArrayBuffer)) return;
    const bytes = new Uint8Array(event.data);
    if (bytes.length === 0) return;
    if (bytes[0] === MSG_HELLO) {
      if (bytes[1] !== PROTOCOL_VERSION) {
        say("This page is too old for the show: reload it.");
        socket.close();
        return;
      }
      greeted = true;
    } else if (bytes[0] === MSG_FRAME && greeted) {
      if (!onFrame(bytes)) socket.close();
    }
    // Other types are a newer session's additions: nothing this page shows.
  };
  socket.onclose = async () => {
    if (opened) {
      say("The show has ended. Reload the page to run it again.");
    } else if (await busy()) {
      say("All lines are busy. Please try again later.");
    } else {
      say("Could not connect to the show.");
    }
  };
  const handler = keyHandler(socket);
  addEventListener("keydown", handler);
  canvas.focus();
  addEventListener("click", () => canvas.focus());
}

async function start() {
  fit();
  addEventListener("resize", fit);
  const { instance } = await WebAssembly.instantiateStreaming(fetch("vga.wasm"), {});
  vga = instance.exports;
  if (vga._initialize) vga._initialize();
  connect();
  requestAnimationFrame(blinkLoop);
}

start().catch((e) => say("The page cannot show the screen: " + e.message));
