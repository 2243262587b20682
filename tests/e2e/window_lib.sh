# SPDX-License-Identifier: GPL-2.0-or-later
# Shared steps of the window's end-to-end tests: the real program in its window on a virtual
# X server (Xvfb), keys typed by xdotool, the screen read back from screenshots (xwd) with
# the program's own font. Each test sources this file; KYXAPP and BUILD_DIR come from ctest.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD_DIR=${BUILD_DIR:-$(dirname "$KYXAPP")}
FONT=$BUILD_DIR/data/generated/vga_font.bin
XVFB_PID=
APP_PID=
WINDOW=

window_cleanup() {
  [ -z "$APP_PID" ] || kill "$APP_PID" 2>/dev/null || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap window_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$WINDOW" ] && xwd -id "$WINDOW" -silent > "$WORK/fail.xwd" 2>/dev/null; then
    echo "--- window ---" >&2
    python3 "$HERE/window_cells.py" "$WORK/fail.xwd" "$FONT" text >&2 || true
  fi
  [ ! -s "$WORK/stderr" ] || { echo "--- stderr ---" >&2; cat "$WORK/stderr" >&2; }
  exit 1
}

# A virtual X server of its own. The display number is chosen here, not by the server: a
# server looking for a free number (-displayfd) removes the sockets of others it finds on
# the way, and a test running beside this one would lose its display. A number that is
# taken is refused by its lock file, and the next is tried. No reset when the last client
# goes: a window started while the server resets finds no display.
start_display() {
  local n=$((100 + $$ % 800)) tries i
  for ((tries = 0; tries < 20; tries++, n++)); do
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset 2> "$WORK/xvfb.log" &
    XVFB_PID=$!
    for ((i = 0; i < 100; i++)); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return
      fi
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  done
  fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
}

# start_window [options...]: runs the program in its window, in $WORK, and waits until the
# window shows; its exit status goes to $WORK/status.
start_window() {
  rm -f "$WORK/status"
  (
    cd "$WORK"
    status=0
    env SDL_AUDIODRIVER=dummy "$KYXAPP" --window "$@" 2> "$WORK/stderr" || status=$?
    echo "$status" > "$WORK/status"
  ) &
  APP_PID=$!
  local i
  for ((i = 0; i < 100; i++)); do
    WINDOW=$(xdotool search --onlyvisible --name "^KyX Application Generator$" 2>/dev/null | head -1) || true
    [ -n "$WINDOW" ] && break
    sleep 0.1
  done
  [ -n "$WINDOW" ] || fail "no window came up"
  xdotool windowfocus --sync "$WINDOW"
}

# shot FILE: the window's pixels as XWD.
shot() { xwd -id "$WINDOW" -silent > "$1"; }
# The 25 rows as text, read from a screenshot (or from a fresh one).
window_text() {
  local file=${1:-$WORK/now.xwd}
  [ -n "${1:-}" ] || shot "$file"
  python3 "$HERE/window_cells.py" "$file" "$FONT" text
}
window_row() { window_text "${2:-}" | sed -n "${1}p"; }
# window_colours ROW FROM [TO] [SHOT]
window_colours() {
  local file=${4:-$WORK/now.xwd}
  [ -n "${4:-}" ] || shot "$file"
  python3 "$HERE/window_cells.py" "$file" "$FONT" colours "$1" "$2" "${3:-$2}"
}
# keep_shot FILE NAME: a PNG of the screenshot in $KYX_SHOTS, when it is set, to look at.
keep_shot() {
  [ -z "${KYX_SHOTS:-}" ] || python3 "$HERE/window_cells.py" "$1" "$FONT" png "$KYX_SHOTS/$2.png"
}

# wait_text TEXT [seconds]: until the window shows TEXT.
wait_text() {
  local text=$1 limit=${2:-30} i
  for ((i = 0; i < limit * 4; i++)); do
    grep -qF -- "$text" <<< "$(window_text)" && return 0
    sleep 0.25
  done
  fail "waited ${limit}s for: $text"
}

wkeys() { xdotool key --delay 60 "$@"; }
wtype() { xdotool type --delay 60 -- "$1"; }

# wait_status [seconds]: until the program has ended; prints its exit status.
wait_status() {
  local limit=${1:-30} i
  for ((i = 0; i < limit * 10; i++)); do
    if [ -s "$WORK/status" ]; then
      cat "$WORK/status"
      APP_PID=
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end within ${limit}s"
}

close_window() { python3 "$HERE/window_close.py" "$WINDOW"; }
