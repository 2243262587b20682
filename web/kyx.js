// SPDX-License-Identifier: GPL-2.0-or-later
// The page's glue: the session's socket, the canvas, the visitor's input and the bar. What
// the screen shows is worked out by vga.wasm (the session's own frame reader and the window's
// picture code); the picture is fitted to the window by page_fit.js, the visitor's keys and
// text are taken by page_input.js, and a screen reader is given the screen's text and where
// the show is by page_reader.js. The protocol's numbers, the picture's size, the retrace rate
// and the latency come from constants.js, made from the program's own. The tune plays on the
// page's own FM chip (page_tune.js); its clock is the page's one clock, by which every frame
// is shown at its session time, a fixed latency late, in step with the sound.
import {
  PROTOCOL_VERSION, MSG_HELLO, MSG_FRAME, MSG_SCENE, MSG_CHIP, PAGE_KEYS, PAGE_TEXT,
  PICTURE_WIDTH as WIDTH, PICTURE_HEIGHT as HEIGHT, RETRACE_HZ, BLINK_FRAMES, LATENCY_S,
} from "./constants.js";
import { fullScreenControl, pictureView } from "./page_fit.js";
import { keyOf, takeInput } from "./page_input.js";
import { SCENE_WORDS, screenMirror } from "./page_reader.js";

const stage = document.getElementById("stage");
const canvas = document.getElementById("vga");
const field = document.getElementById("keys");
const note = document.getElementById("note");
const sound = document.getElementById("sound");
const full = document.getElementById("full");
const touchKeys = [...document.querySelectorAll("#touch button")];
// The VGA's picture, 720 x 400, which the canvas shows fitted to the window.
const picture = document.createElement("canvas");
picture.width = WIDTH;
picture.height = HEIGHT;
const context = picture.getContext("2d");
const image = context.createImageData(WIDTH, HEIGHT);
let show = () => {};  // draws the picture into the canvas

// What the page holds is exported too, for a script that looks in (import("./kyx.js")).
export let vga = null;    // the module's exports
let opened = false;       // the socket opened, so its end is the show's end, not a refusal
let tune = null;          // page_tune.js, and the chip's module bytes
export let clock = null;  // the page's one clock: with the tune, or silent
export let waiting = [];  // frames that came before their time
// Frames as they came: how many, how many after their time, the least time one had to spare.
export const arrivals = { frames: 0, late: 0, leastSpareMs: Infinity };
let paintedPhase = -1;
let screenChanged = () => {};  // the screen's text mirror, once the module is there
const input = takeInput(field, touchKeys, [full, sound]);

function say(text) {
  note.textContent = text;
}

// The session's retrace frame seen now.
export function frameNow() {
  return clock ? Math.floor(clock.sessionTimeS() * RETRACE_HZ) : 0;
}

// The retrace frame a frame message bears (bytes 1-4, little-endian).
function frameOf(bytes) {
  return (bytes[1] | bytes[2] << 8 | bytes[3] << 16 | bytes[4] << 24) >>> 0;
}

// Text and cursor blink at multiples of BLINK_FRAMES: the picture changes only then.
function phaseOf(frame) {
  return Math.floor(frame / BLINK_FRAMES);
}

function paint(frame) {
  const at = vga.kyx_paint(frame >>> 0);
  image.data.set(new Uint8ClampedArray(vga.memory.buffer, at, WIDTH * HEIGHT * 4));
  context.putImageData(image, 0, 0);
  show();
  paintedPhase = phaseOf(frame);
}

function applyFrame(bytes) {
  if (bytes.length > vga.kyx_inbox_bytes()) return false;
  new Uint8Array(vga.memory.buffer, vga.kyx_inbox(), bytes.length).set(bytes);
  if (!vga.kyx_apply(bytes.length)) return false;
  paint(vga.kyx_frame());
  screenChanged();
  return true;
}

// Shows every frame whose time has come; false when one is malformed.
function showDue(frame) {
  let painted = false;
  while (waiting.length > 0 && frameOf(waiting[0]) <= frame) {
    if (!applyFrame(waiting.shift())) return false;
    painted = true;
  }
  if (!painted && Number.isFinite(frame) && vga.kyx_blinks() && phaseOf(frame) !== paintedPhase) {
    paint(frame);
  }
  return true;
}

// Frames are shown on the display's refresh, and by a timer at each frame's time too, where
// the display does not refresh.
function showLoop(socket) {
  const loop = () => {
    if (!showDue(frameNow())) {
      socket.close();
      return;
    }
    requestAnimationFrame(loop);
  };
  requestAnimationFrame(loop);
}

function onFrame(socket, bytes) {
  // The clock starts at the first frame: it is seen one latency from now.
  if (!clock.started) {
    clock.begin(frameOf(bytes) / RETRACE_HZ);
    clock.started = true;
  }
  waiting.push(bytes);
  // A tab in the background is not seen, and its timers are slowed: it shows each frame as
  // it comes, so that its canvas is up to date when the visitor looks again.
  if (document.hidden) {
    if (!showDue(Infinity)) socket.close();
    return;
  }
  const spareMs = (frameOf(bytes) / RETRACE_HZ - clock.sessionTimeS()) * 1000;
  arrivals.frames++;
  if (spareMs < 0) arrivals.late++;
  arrivals.leastSpareMs = Math.min(arrivals.leastSpareMs, spareMs);
  const dueMs = Math.max(0, spareMs);
  setTimeout(() => {
    if (!showDue(frameNow())) socket.close();
  }, dueMs + 1);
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

async function busy() {
  try {
    const r = await fetch("/", { method: "HEAD", cache: "no-store" });
    return r.status === 503;
  } catch (_) {
    return false;
  }
}

// Where the protocol's message that starts at `at` in `bytes` lies, after its length (a
// LEB128 varint), or null while it is not whole.
function messageAt(bytes, at) {
  let length = 0;
  for (let shift = 0; ; shift += 7) {
    if (at >= bytes.length || shift > 28) return null;
    const b = bytes[at++];
    length += (b & 0x7F) * 2 ** shift;
    if (!(b & 0x80)) break;
  }
  return bytes.length - at >= length ? { start: at, end: at + length } : null;
}

// The session's stream (PROTOCOL.md): one raw deflate stream, a WebSocket message at each of
// its sync flushes, less the flush's last four bytes. Returns what takes each WebSocket
// message; `onMessage` gets the protocol's messages, in order, and `onBroken` is called
// once the stream does not inflate.
function sessionStream(onMessage, onBroken) {
  const inflate = new DecompressionStream("deflate-raw");
  const writer = inflate.writable.getWriter();
  const reader = inflate.readable.getReader();
  const syncEnd = new Uint8Array([0x00, 0x00, 0xFF, 0xFF]);
  let have = new Uint8Array(0);
  (async () => {
    try {
      for (;;) {
        const { value, done } = await reader.read();
        if (done) return;
        const more = new Uint8Array(have.length + value.length);
        more.set(have);
        more.set(value, have.length);
        let at = 0;
        for (let m; (m = messageAt(more, at)); at = m.end) onMessage(more.slice(m.start, m.end));
        have = more.slice(at);
      }
    } catch (_) {
      onBroken();
    }
  })();
  return (bytes) => {
    writer.write(bytes).catch(onBroken);
    writer.write(syncEnd).catch(onBroken);
  };
}

function connect() {
  const scheme = location.protocol === "https:" ? "wss:" : "ws:";
  const socket = new WebSocket(scheme + "//" + location.host + "/session");
  socket.binaryType = "arraybuffer";
  let greeted = false;
  socket.onopen = () => { opened = true; };
  const take = sessionStream((bytes) => {
    if (bytes.length === 0) return;
    if (bytes[0] === MSG_HELLO) {
      if (bytes[1] !== PROTOCOL_VERSION) {
        say("This page is too old for the show: reload it.");
        socket.close();
        return;
      }
      greeted = true;
    } else if (bytes[0] === MSG_FRAME && greeted && bytes.length >= 5) {
      onFrame(socket, bytes);
    } else if (bytes[0] === MSG_CHIP && greeted) {
      clock.feed(bytes.subarray(1));
    } else if (bytes[0] === MSG_SCENE && bytes.length === 2 && SCENE_WORDS[bytes[1]]) {
      say(SCENE_WORDS[bytes[1]]);
    }
    // Other types are a newer session's additions: nothing this page shows.
  }, () => socket.close());
  socket.onmessage = (event) => {
    if (event.data instanceof ArrayBuffer) take(new Uint8Array(event.data));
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
  input.sink = {
    key: (code) => sendKey(socket, code),
    text: (bytes) => send(socket, PAGE_TEXT, bytes),
  };
  showLoop(socket);
}

// The tune's parts, fetched before the visitor dials in; without them the show is silent.
async function loadTune() {
  try {
    const [module, wasm] = await Promise.all([
      import("./page_tune.js"),
      fetch("chip.wasm").then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(r.status))),
    ]);
    return { module, wasm: new Uint8Array(wasm) };
  } catch (_) {
    return null;
  }
}

// Waits for the visitor's click or tap on the picture, or a key the show would read:
// browsers let a page sound only after one. The sound's context is made right in it, and the
// picture takes the keyboard (a phone brings up its own only in a tap's own handler).
function dialIn() {
  say(matchMedia("(any-pointer: coarse)").matches ? "Tap the screen to dial in"
                                                  : "Click or press a key to dial in");
  return new Promise((resolve) => {
    const go = (e) => {
      if (e.type === "keydown" && (e.target instanceof HTMLButtonElement || keyOf(e) === null)) return;
      e.preventDefault();
      stage.removeEventListener("click", go);
      removeEventListener("keydown", go);
      field.focus();
      resolve(tune ? tune.module.tuneContext() : null);
    };
    stage.addEventListener("click", go);
    addEventListener("keydown", go);
  });
}

async function openTheClock(context) {
  if (tune) {
    clock = await tune.module.openClock(context, tune.wasm, "tune_worklet.js");
  } else {
    clock = silentClock();
  }
  if (clock.silent) {
    say("The tune cannot play in this browser: the show runs silently.");
    sound.hidden = false;
    sound.disabled = true;
    sound.textContent = "Sound: none";
    return;
  }
  say("");
  sound.hidden = false;
  sound.onclick = () => {
    clock.muted = !clock.muted;
    sound.textContent = clock.muted ? "Sound: off" : "Sound: on";
  };
}

// The page's own clock, for a page without its tune's script.
function silentClock() {
  let origin = null;
  return {
    silent: true,
    begin(nowS) { origin = performance.now() + 1000 * (LATENCY_S - nowS); },
    feed() {},
    sessionTimeS() { return origin === null ? 0 : (performance.now() - origin) / 1000; },
  };
}

async function start() {
  show = pictureView(stage, canvas, picture);
  fullScreenControl(full);
  const [{ instance }, loaded] = await Promise.all([
    WebAssembly.instantiateStreaming(fetch("vga.wasm"), {}),
    loadTune(),
  ]);
  vga = instance.exports;
  if (vga._initialize) vga._initialize();
  screenChanged = screenMirror(document.getElementById("screen"), vga);
  tune = loaded;
  await openTheClock(await dialIn());
  connect();
}

start().catch((e) => say("The page cannot show the screen: " + e.message));
