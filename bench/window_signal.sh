#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Benchmark: how soon the window ends after SIGTERM, at the menu, on a virtual X display
# (Xvfb): from the kill to the process gone, in milliseconds, the median of RUNS (default 7).
# With a second build directory, the same on that build, side by side. One tab-separated row
# (see table.py).
# Usage: bench/window_signal.sh [BUILD_DIR [BASELINE_BUILD_DIR]]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
BASE=${2:-}
FONT=$BUILD/data/generated/vga_font.bin
CELLS=$ROOT/tests/e2e/window_cells.py
RUNS=${RUNS:-7}
source "$ROOT/bench/window_display.sh"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# ms_to_end KYXAPP: one run's time from SIGTERM at the menu to the process gone.
ms_to_end() {
  local kyxapp=$1 window= start end
  (cd "$WORK" && exec "$kyxapp" --window --scale=1 --mute 2> /dev/null) &
  APP_PID=$!
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^KyX Application Generator$" 2> /dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  for _ in $(seq 120); do
    xwd -id "$window" -silent > "$WORK/shot.xwd" 2> /dev/null &&
      grep -qF "EyE am done!" <<< "$(python3 "$CELLS" "$WORK/shot.xwd" "$FONT" text)" && break
    sleep 0.25
  done
  sleep 1  # the menu waits for a key: nothing is drawn or timed any more
  start=$(date +%s%N)
  kill -TERM "$APP_PID"
  wait "$APP_PID" 2> /dev/null || true
  end=$(date +%s%N)
  APP_PID=
  echo $(((end - start) / 1000000))
}

ours=$(for _ in $(seq "$RUNS"); do ms_to_end "$BUILD/kyxapp"; done | median)
base=
[ -z "$BASE" ] || base=$(for _ in $(seq "$RUNS"); do ms_to_end "$BASE/kyxapp"; done | median)
printf 'window, SIGTERM at the menu to the process gone, ms\t%s\t%s\t\t<= 50\n' "$ours" "$base"
