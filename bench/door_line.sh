#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Benchmark: the door on a slow line. A caller who takes the door's bytes at 9,600 or 57,600
# baud through a 4 KB receive buffer (tests/e2e/throttled_caller.py; the board's drop file
# gives his rate, or, for the third line, 57,600 for a line that carries 9,600, as boards
# often write a fixed rate) picks the menu's last item; timed as he sees it:
#  - from his Enter to the farewell title's first letter on his screen;
#  - the fade: from its first byte on his line to that letter (64 frames, 899 ms, on a fast
#    line);
#  - and the steps of the fade he was shown.
# Runs RUNS times (default 3) per line, the builds taking turns, and prints the medians as
# tab-separated rows (see table.py).
# Usage: bench/door_line.sh BUILD_DIR [BASELINE_BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
E2E=$ROOT/tests/e2e
builds=("$(cd "${1:-$ROOT/build}" && pwd)")
[ -n "${2:-}" ] && builds+=("$(cd "$2" && pwd)")
RUNS=${RUNS:-3}
WORK=$(mktemp -d /tmp/kyxapp-bench-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$WORK"' EXIT

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# call BUILD LINE TOLD DIR: one caller on a LINE-baud line, on a board of its own that writes
# TOLD in his drop file; his figures in DIR/figures.
call() {
  mkdir -p "$4"
  python3 "$E2E/board.py" --baud "$3" --dir "$4" --port-file "$4/port" -- "$1/kyxapp" \
    "--door={drop}" > "$4/board.out" 2>&1 &
  for _ in $(seq 100); do [ -s "$4/port" ] && break; sleep 0.1; done
  [ -s "$4/port" ] || { echo "door_line: the board did not start" >&2; exit 1; }
  python3 "$E2E/throttled_caller.py" "$(cat "$4/port")" "$2" > "$4/figures"
  wait
}

# Each line as LINE:TOLD; results.BUILD.LINE:TOLD (the honest lines' as before: .LINE).
for run in $(seq "$RUNS"); do
  for line in 9600:9600 57600:57600 9600:57600; do
    for i in "${!builds[@]}"; do
      dir=$WORK/$i-${line/:/-}-$run
      call "${builds[$i]}" "${line%:*}" "${line#*:}" "$dir"
      key=${line%:*}
      [ "${line%:*}" = "${line#*:}" ] || key=$line
      cat "$dir/figures" >> "$WORK/results.$i.$key"
    done
  done
done

# figure LINE NAME LABEL GOAL
figure() {
  local ours base=""
  ours=$(awk -v n="$2" '{ for (i = 1; i < NF; i += 2) if ($i == n) print $(i + 1) }' "$WORK/results.0.$1" | median)
  [ -e "$WORK/results.1.$1" ] &&
    base=$(awk -v n="$2" '{ for (i = 1; i < NF; i += 2) if ($i == n) print $(i + 1) }' "$WORK/results.1.$1" | median)
  printf '%s\t%s\t%s\t\t%s\n' "$3" "$ours" "$base" "$4"
}
figure 9600 title_ms "door at 9,600 baud: farewell title after the last item, ms" "<= 1300"
figure 9600:57600 title_ms "door at 9,600 baud told 57,600: farewell title after the last item, ms" "<= 1300"
figure 9600 fade_ms "door at 9,600 baud: fade as the caller sees it, ms" ""
figure 57600 title_ms "door at 57,600 baud: farewell title after the last item, ms" ""
figure 57600 fade_ms "door at 57,600 baud: fade as the caller sees it, ms" "<= 950"
figure 9600 steps "door at 9,600 baud: fade steps the caller sees" ""
figure 9600:57600 steps "door at 9,600 baud told 57,600: fade steps the caller sees" "fewer than at 57,600"
figure 57600 steps "door at 57,600 baud: fade steps the caller sees" "as many as today"
