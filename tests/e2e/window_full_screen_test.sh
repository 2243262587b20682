#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# F11 in the window, on an X server with no window manager (a kiosk's, or Xvfb alone), where
# full screen leaves the window as it was, and under one (jwm), where the window takes the
# whole screen: the picture in the middle at a whole scale, black around it, and F11 again
# gives back the window as it was, pixel for pixel.
source "$(dirname "$0")/window_lib.sh"

start_display

window_size() { xwininfo -id "$WINDOW" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
placed() { python3 "$HERE/window_cells.py" "$1" "$FONT" placed "$2"; }

# f11_round NAME FULL_SIZE WHERE: F11, the window at FULL_SIZE with the menu's picture at WHERE
# in it, F11 again, the window as it was.
f11_round() {
  local name=$1 full_size=$2 where=$3 i
  start_window --scale=1
  wait_text "[..    EyE am done!     ..]" 20
  sleep 0.3
  shot "$WORK/$name-before.xwd"
  expect_eq "$(window_size)" "720x400" "$name: the window before F11"
  wkeys F11
  for ((i = 0; i < 50; i++)); do
    [ "$(window_size)" = "$full_size" ] && break
    sleep 0.1
  done
  sleep 0.5
  shot "$WORK/$name-full.xwd"
  keep_shot "$WORK/$name-full.xwd" "$name-full"
  expect_eq "$(window_size)" "$full_size" "$name: the window in full screen"
  expect_eq "$(placed "$WORK/$name-full.xwd" "$WORK/$name-before.xwd")" "$where" \
    "$name: the picture in full screen"
  wkeys F11
  for ((i = 0; i < 50; i++)); do
    [ "$(window_size)" = "720x400" ] && break
    sleep 0.1
  done
  sleep 0.5
  shot "$WORK/$name-after.xwd"
  cmp -s "$WORK/$name-before.xwd" "$WORK/$name-after.xwd" ||
    fail "$name: F11 twice does not give back the window as it was"
  kill -TERM "$(xdotool getwindowpid "$WINDOW")"
  expect_eq "$(wait_status 10)" 143 "$name: status after SIGTERM"
}

# No window manager: the window stays 720 x 400, the picture fills it, at scale 1.
f11_round bare 720x400 "0,0 scale 1"

# A window manager gives full screen the whole 1280 x 1024: the largest whole scale that fits
# is 1, in the middle.
printf '<?xml version="1.0"?>\n<JWM></JWM>\n' > "$WORK/jwmrc"
jwm -f "$WORK/jwmrc" > "$WORK/jwm.log" 2>&1 &
WM_PID=$!
trap 'kill "$WM_PID" 2>/dev/null || true; window_cleanup' EXIT
for ((i = 0; i < 50; i++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
f11_round managed 1280x1024 "280,312 scale 1"
echo PASS
