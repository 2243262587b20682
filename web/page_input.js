// SPDX-License-Identifier: GPL-2.0-or-later
// The visitor's keys and text, as the show reads them. A key the show reads goes as its BIOS
// code from the window's key table (keys.js); text goes as UTF-8, which the session types in
// code page 437 as it does a terminal's. Text comes through the unseen text field over the
// picture, whatever delivers it: a keyboard, a phone's keyboard, an input method, a paste or
// a drop. The browser keeps its own keys: Tab (the way out of the picture), reload, full
// screen, its developer tools, every Ctrl and Meta combination, and Alt with an arrow.
import { KYX_KEYS } from "./keys.js";
import { PAGE_MESSAGE_BYTES } from "./constants.js";

// The browser's keys, by KeyboardEvent.code (and by key, where a keyboard gives no code).
const BROWSER_KEYS = new Set(["Tab", "F5", "F11", "F12"]);
const ENTER = KYX_KEYS.Enter[0];
const BACKSPACE = KYX_KEYS.Backspace[0];
// The most text one message carries: the message less its type byte.
const TEXT_BYTES = PAGE_MESSAGE_BYTES - 1;

// What a key press gives the show: its BIOS code, the text of a key that types, or null for
// the browser's keys and an input method's (whose text comes through the field).
export function keyOf(e) {
  if (e.isComposing || e.keyCode === 229) return null;
  const altGraph = e.getModifierState("AltGraph");
  const ctrl = e.ctrlKey && !altGraph, alt = e.altKey && !altGraph;
  if (ctrl || e.metaKey || BROWSER_KEYS.has(e.code) || BROWSER_KEYS.has(e.key)) return null;
  if (alt && e.key.startsWith("Arrow")) return null;
  const codes = KYX_KEYS[e.code] ?? KYX_KEYS[e.key];
  const state = (e.shiftKey ? 1 : 0) | (alt ? 4 : 0) | (e.getModifierState("NumLock") ? 8 : 0);
  const code = codes?.[state];
  if (code) return code;
  return !alt && [...e.key].length === 1 ? e.key : null;
}

function utf8Bytes(ch) {
  const u = ch.codePointAt(0);
  return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

// Types `text` as keys: each line break an Enter, other control characters dropped (the
// session takes them for no text). A paste longer than one message, more than any form
// holds, is cut at a whole character.
function typeText(text, sink) {
  let bytes = 0, end = 0;
  for (const ch of text) {
    if ((bytes += utf8Bytes(ch)) > TEXT_BYTES) break;
    end += ch.length;
  }
  text.slice(0, end).split(/\r\n|\r|\n/).forEach((line, i) => {
    if (i > 0) sink.key(ENTER);
    const printable = line.replace(/[\x00-\x1F\x7F]/g, "");
    if (printable) sink.text(new TextEncoder().encode(printable));
  });
}

// Takes the visitor's keys and text from now on: `field` is the text field over the
// picture, `touchKeys` the buttons that give the keys a phone's keyboard lacks (each names
// its key's code in data-key), `controls` the bar's other buttons. Returns the input, whose
// `sink` ({key(code), text(bytes)}) gets them once the show is connected; until then they
// are dropped.
export function takeInput(field, touchKeys, controls) {
  const input = { sink: null };
  const key = (code) => input.sink?.key(code);
  const text = (t) => input.sink && typeText(t, input.sink);

  addEventListener("keydown", (e) => {
    // A control's own keys (Enter and Space on a button) are its own.
    if (e.target instanceof HTMLButtonElement) return;
    const k = keyOf(e);
    if (k === null) return;
    // A key that types into the field gives its text through the field's input.
    if (typeof k === "string" && e.target === field) return;
    e.preventDefault();
    if (typeof k === "string") text(k);
    else key(k);
  });

  // The field stays empty: what arrives in it is typed at once, or, while an input method
  // composes, once the composition ends.
  const flush = () => {
    const t = field.value;
    field.value = "";
    if (t) text(t);
  };
  field.addEventListener("input", (e) => {
    if (!e.isComposing) flush();
  });
  field.addEventListener("compositionend", flush);
  // A phone's keyboard may give Enter and Backspace as editing, with no key code.
  field.addEventListener("beforeinput", (e) => {
    if (e.inputType === "insertLineBreak" || e.inputType === "insertParagraph") {
      e.preventDefault();
      key(ENTER);
    } else if (e.inputType === "deleteContentBackward" && !e.isComposing && field.value === "") {
      e.preventDefault();
      key(BACKSPACE);
    }
  });
  addEventListener("paste", (e) => {
    e.preventDefault();
    text(e.clipboardData?.getData("text/plain") ?? "");
  });

  for (const button of touchKeys) {
    button.addEventListener("click", () => key(KYX_KEYS[button.dataset.key][0]));
  }
  // Pressing a button leaves the focus where it was, in the picture, so that a phone keeps
  // its keyboard up and the keys go on to the show; Tab reaches the buttons all the same.
  for (const button of [...touchKeys, ...controls]) {
    button.addEventListener("pointerdown", (e) => e.preventDefault());
  }
  return input;
}
