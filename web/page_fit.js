// SPDX-License-Identifier: GPL-2.0-or-later
// The picture's size and place in its room (the stage). Each VGA pixel covers the largest
// whole number of device pixels that fits, and the picture starts on a whole device pixel,
// so that every glyph's columns come out even at any pixel ratio (125%, 150%, a phone's 3);
// where not even one fits, the picture is scaled down smoothly, whole. The canvas keeps the
// VGA's own 720 x 400 pixels: only its CSS size and place change, and the browser scales it
// by the whole number, pixel for pixel. The fit follows the room's size (the window, the
// browser's zoom, the bar beside it, a phone's keyboard) and the screen's pixel ratio.
import { PICTURE_WIDTH as WIDTH, PICTURE_HEIGHT as HEIGHT } from "./constants.js";

// Fits `canvas` into `stage` now and whenever either changes.
export function fitPicture(stage, canvas) {
  let ratioQuery = null;
  const fit = () => {
    const ratio = devicePixelRatio || 1;
    const room = stage.getBoundingClientRect();
    const across = Math.floor(room.width * ratio), down = Math.floor(room.height * ratio);
    const most = Math.min(across / WIDTH, down / HEIGHT);
    const scale = most >= 1 ? Math.floor(most) : most;
    const width = Math.floor(WIDTH * scale), height = Math.floor(HEIGHT * scale);
    canvas.classList.toggle("smooth", most < 1);
    canvas.style.width = width / ratio + "px";
    canvas.style.height = height / ratio + "px";
    canvas.style.left = Math.floor((across - width) / 2) / ratio + "px";
    canvas.style.top = Math.floor((down - height) / 2) / ratio + "px";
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
