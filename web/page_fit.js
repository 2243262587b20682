// SPDX-License-Identifier: GPL-2.0-or-later
// The picture's size and place in its room (the stage). Each VGA pixel covers the largest
// whole number of device pixels that fits, so that every glyph's columns come out even at
// any pixel ratio (125%, 150%, a phone's 3); where not even one fits, the picture is scaled
// down smoothly, whole. The canvas's backing store is in device pixels, its CSS size that
// many device pixels, and the picture (the VGA's 720 x 400, drawn by the page elsewhere) is
// drawn into it scaled by the whole number, pixel for pixel: the browser shows the canvas as
// it is. The fit follows the room's size (the window, the browser's zoom, the bar beside it,
// a phone's keyboard) and the screen's pixel ratio.
import { PICTURE_WIDTH as WIDTH, PICTURE_HEIGHT as HEIGHT } from "./constants.js";

// Browsers lay out in fractions of a CSS pixel (Chromium in 64ths): a length or a place that
// falls between them, or between device pixels, has the canvas resampled. These are whole
// numbers of both, when `ratio` allows one within a few pixels.
function isWhole(device, ratio) {
  const css = device / ratio;
  return Math.abs(css - Math.round(css)) < 1e-6;
}

// The least length, in device pixels, from `device` up to `room`, that is whole in both.
function wholeLength(device, room, ratio) {
  for (let d = device; d <= room && d < device + 64; d++) if (isWhole(d, ratio)) return d;
  return device;
}

// The place, at `centred` device pixels or a little before, that is whole in both.
function wholePlace(centred, ratio) {
  for (let d = Math.floor(centred); d >= 0 && d > centred - 64; d--) if (isWhole(d, ratio)) return d;
  return Math.floor(centred);
}

// Fits `canvas` into `stage` now and whenever either changes. Returns what draws `picture`
// (a canvas of the VGA's size) into it as it is fitted: call it whenever the picture changes.
export function pictureView(stage, canvas, picture) {
  const context = canvas.getContext("2d");
  let at = null;  // where the picture goes in the canvas, and whether it is scaled down
  const draw = () => {
    if (!at) return;
    context.imageSmoothingEnabled = at.smooth;
    context.imageSmoothingQuality = "high";
    context.drawImage(picture, at.x, at.y, at.width, at.height);
  };
  let ratioQuery = null;
  const fit = () => {
    const ratio = devicePixelRatio || 1;
    const room = stage.getBoundingClientRect();
    const across = Math.floor(room.width * ratio), down = Math.floor(room.height * ratio);
    const most = Math.min(across / WIDTH, down / HEIGHT);
    const scale = most >= 1 ? Math.floor(most) : most;
    const width = Math.floor(WIDTH * scale), height = Math.floor(HEIGHT * scale);
    const boxWidth = wholeLength(width, across, ratio), boxHeight = wholeLength(height, down, ratio);
    if (canvas.width !== boxWidth || canvas.height !== boxHeight) {
      canvas.width = boxWidth;
      canvas.height = boxHeight;
    }
    canvas.style.width = boxWidth / ratio + "px";
    canvas.style.height = boxHeight / ratio + "px";
    canvas.style.left = wholePlace((across - boxWidth) / 2, ratio) / ratio + "px";
    canvas.style.top = wholePlace((down - boxHeight) / 2, ratio) / ratio + "px";
    at = { x: (boxWidth - width) >> 1, y: (boxHeight - height) >> 1, width, height, smooth: most < 1 };
    draw();
    // A move to a screen of another ratio, or a zoom that keeps the room's CSS size.
    ratioQuery?.removeEventListener("change", fit);
    ratioQuery = matchMedia(`(resolution: ${ratio}dppx)`);
    ratioQuery.addEventListener("change", fit);
  };
  new ResizeObserver(fit).observe(stage);
  // A phone's keyboard covers the page's bottom where the browser does not shrink the page
  // for it: the page keeps to what is seen (at the scale it is seen), so that the bar stays
  // above the keyboard.
  if (window.visualViewport) {
    visualViewport.addEventListener("resize", () => {
      const seen = visualViewport.height * visualViewport.scale;
      document.body.style.height = Math.min(innerHeight, seen) + "px";
    });
  }
  fit();
  return draw;
}

// The full-screen control: the page, picture and bar, fills the screen, fitted as above.
// Browsers without the Fullscreen API (a phone's, some) keep it hidden.
export function fullScreenControl(button) {
  if (!document.fullscreenEnabled) return;
  button.hidden = false;
  button.addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  });
  document.addEventListener("fullscreenchange", () => {
    button.setAttribute("aria-pressed", document.fullscreenElement ? "true" : "false");
  });
}
