// SPDX-License-Identifier: GPL-2.0-or-later
// What a screen reader is given besides the picture's label: the screen's text, row by row
// in Unicode, in a live region that is seen only by assistive technology, and the status
// line's words for where the show is. The text is the page's VGA module's (the glyphs of
// code page 437 as the terminal shows them); it is read once the screen has settled, so that
// each screen (the intro, the menu, each prompt, the closing screens) is read out once, not
// at every frame, and only the rows that changed are read again.
import {
  SCENE_DIALLING, SCENE_MENU, SCENE_FORM, SCENE_INSTRUCTIONS, SCENE_FAREWELL,
} from "./constants.js";

// How long the screen stays unchanged before it is read, in ms.
const SETTLE_MS = 300;

// The status line's words for each scene a session names: short enough for a phone's line.
export const SCENE_WORDS = {
  [SCENE_DIALLING]: "Dialling the board",
  [SCENE_MENU]: "At the menu: Up, Down, Enter",
  [SCENE_FORM]: "In the form: Enter ends an answer",
  [SCENE_INSTRUCTIONS]: "The instructions: any key goes on",
  [SCENE_FAREWELL]: "Signing off",
};

// The screen's text as the page's VGA module `vga` shows it now: UTF-8, a line feed after
// each row, a NUL at the end.
function screenText(vga) {
  const bytes = new Uint8Array(vga.memory.buffer, vga.kyx_text());
  return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
}

// Mirrors the screen of `vga` into `region`, one element a row. Returns what to call at
// every change of the screen.
export function screenMirror(region, vga) {
  const rows = [];
  let timer = 0;
  const read = () => {
    const lines = screenText(vga).split("\n");
    lines.pop();
    lines.forEach((line, i) => {
      if (!rows[i]) rows[i] = region.appendChild(document.createElement("div"));
      if (rows[i].textContent !== line) rows[i].textContent = line;
    });
  };
  return () => {
    clearTimeout(timer);
    timer = setTimeout(read, SETTLE_MS);
  };
}
