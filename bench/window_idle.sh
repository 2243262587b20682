#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Benchmark: what the window costs while the show waits, on a virtual X display (Xvfb).
#  - at the menu (no cursor, nothing blinks: nothing to redraw) and in the first field of a
#    form (the cursor blinks: one cell redrawn every 8 frames);
#  - CPU time of the program's own (main) thread and of the whole process over a window of
#    SECONDS (default 15), as a share of one core, from /proc's schedstat (nanoseconds), and
#    the main thread's wake-ups a second (voluntary context switches, from /proc's status);
#  - with the tune playing and heard (through SDL's disk driver into /dev/null, which takes
#    every sample in real time as a sound card does; the environment's SDL_AUDIODRIVER, if
#    set, instead) and with --mute.
# Runs three times each and prints the medians, then the fade's frame times (window_fade), as
# tab-separated rows (see table.py).
# Usage: bench/window_idle.sh [BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
KYXAPP=$BUILD/kyxapp
FONT=$BUILD/data/generated/vga_font.bin
CELLS=$ROOT/tests/e2e/window_cells.py
SECONDS_WINDOW=${SECONDS_WINDOW:-15}
RUNS=${RUNS:-3}
source "$ROOT/bench/window_display.sh"

oncpu_ns() { awk '{print $1}' "$1"; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "$1"; }

# measure PID: "main% all% main-wake-ups/s" over the window.
measure() {
  local pid=$1 main0 main1 all0=0 all1=0 sw0 sw1 start end t
  main0=$(oncpu_ns "/proc/$pid/task/$pid/schedstat")
  sw0=$(switches "/proc/$pid/task/$pid/status")
  for t in /proc/$pid/task/*; do all0=$((all0 + $(oncpu_ns "$t/schedstat"))); done
  start=$(date +%s%N)
  sleep "$SECONDS_WINDOW"
  main1=$(oncpu_ns "/proc/$pid/task/$pid/schedstat")
  sw1=$(switches "/proc/$pid/task/$pid/status")
  for t in /proc/$pid/task/*; do all1=$((all1 + $(oncpu_ns "$t/schedstat"))); done
  end=$(date +%s%N)
  awk -v m=$((main1 - main0)) -v a=$((all1 - all0)) -v s=$((sw1 - sw0)) -v w=$((end - start)) \
    'BEGIN{printf "%.4f %.4f %.2f\n", 100*m/w, 100*a/w, s*1e9/w}'
}

wait_text() {
  local window=$1 text=$2
  for _ in $(seq 120); do
    xwd -id "$window" -silent > "$WORK/shot.xwd" 2> /dev/null &&
      grep -qF -- "$text" <<< "$(python3 "$CELLS" "$WORK/shot.xwd" "$FONT" text)" && return 0
    sleep 0.25
  done
  echo "window_idle: waited 30 s for: $text" >&2
  exit 1
}

for mode in tune mute; do
  args=(--window --scale=1)
  [ "$mode" = mute ] && args+=(--mute)
  for run in $(seq "$RUNS"); do
    (cd "$WORK" && exec env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-disk}" SDL_DISKAUDIOFILE=/dev/null \
      "$KYXAPP" "${args[@]}" 2> /dev/null) &
    APP_PID=$!
    window=
    for _ in $(seq 100); do
      window=$(xdotool search --onlyvisible --name "^KyX Application Generator$" 2> /dev/null | head -1) || true
      [ -n "$window" ] && break
      sleep 0.1
    done
    wait_text "$window" "EyE am done!"
    sleep 0.5
    echo "$(measure "$APP_PID")" >> "$WORK/menu-$mode"
    xdotool windowfocus --sync "$window" key Return
    wait_text "$window" "Handle:"
    sleep 0.5
    echo "$(measure "$APP_PID")" >> "$WORK/form-$mode"
    kill "$APP_PID"
    wait "$APP_PID" 2> /dev/null || true
    APP_PID=
    rm -f "$WORK"/*.app
  done
done

for mode in tune mute; do
  for where in menu form; do
    what="window, $where ($([ "$mode" = mute ] && echo "--mute" || echo "tune playing, heard"))"
    printf '%s: main thread CPU, %% of a core\t%s\t\t\t\n' "$what" "$(cut -d' ' -f1 "$WORK/$where-$mode" | median)"
    printf '%s: whole process CPU, %% of a core\t%s\t\t\t\n' "$what" "$(cut -d' ' -f2 "$WORK/$where-$mode" | median)"
    # At the menu nothing blinks: the main thread has no reason to wake.
    printf '%s: main thread wake-ups a second\t%s\t\t\t%s\n' "$what" \
      "$(cut -d' ' -f3 "$WORK/$where-$mode" | median)" "$([ "$where" = menu ] && echo 0.5)"
  done
done
"$BUILD/bench/window_fade" 1
