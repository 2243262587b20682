#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Benchmark: the program as a board's door, through the test board on a loopback port.
#  - bytes a whole door run sends the caller (the coder form typed in, the instructions, the
#    farewell), telnet framing included, in the board's flavour (code page 437, 16 colours);
#  - CPU of the door's whole process while it waits at the menu for the caller, over
#    SECONDS_WINDOW seconds (default 15), as a share of one core, from /proc's schedstat.
# Runs RUNS times (default 3) and prints the medians as tab-separated rows (see table.py).
# Usage: bench/door.sh [BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
KYXAPP=$(cd "${1:-$ROOT/build}" && pwd)/kyxapp
E2E=$ROOT/tests/e2e
SECONDS_WINDOW=${SECONDS_WINDOW:-15}
RUNS=${RUNS:-3}
WORK=$(mktemp -d /tmp/kyxapp-bench-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$WORK"' EXIT

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
process_ns() {
  local total=0 t
  for t in /proc/$1/task/*; do total=$((total + $(awk '{print $1}' "$t/schedstat"))); done
  echo "$total"
}
# board DIR: a board on a free port whose door is the program; waits until it listens.
board() {
  mkdir -p "$1"
  python3 "$E2E/board.py" --dir "$1" --port-file "$1/port" -- "$KYXAPP" "--door={drop}" \
    > "$1/board.out" 2>&1 &
  for _ in $(seq 100); do [ -s "$1/port" ] && return; sleep 0.1; done
  echo "board did not start" >&2
  exit 1
}

steps=('wait:EyE am done!' 'sleep:0.3' 'send:\x1b[B\x1b[B\r' 'wait:What type of loaders can you do?')
for a in "Pixel Pusher" "Jose Doe" 19 04 555-0100 jane@example.org 12 y n y y "None, yet" \
  "Quasar Kid" "Greets to all the groups!"; do
  steps+=("send:$a\\r" 'sleep:0.2')
done
steps+=('wait:Press A Key' 'sleep:0.5' 'send: ' drain)

for run in $(seq "$RUNS"); do
  dir=$WORK/whole$run
  board "$dir"
  python3 "$E2E/caller.py" "$(cat "$dir/port")" "$dir/got" "${steps[@]}"
  wait
  bytes=$(stat -c %s "$dir/got")

  dir=$WORK/idle$run
  board "$dir"
  python3 "$E2E/caller.py" "$(cat "$dir/port")" "$dir/got" 'wait:EyE am done!' \
    "read:$((SECONDS_WINDOW + 3))" &
  for _ in $(seq 300); do grep -qaF 'done!' "$dir/got" 2>/dev/null && break; sleep 0.1; done
  sleep 1
  pid=$(cat "$dir/node1/pid")
  cpu0=$(process_ns "$pid")
  start=$(date +%s%N)
  sleep "$SECONDS_WINDOW"
  cpu1=$(process_ns "$pid")
  end=$(date +%s%N)
  kill -TERM "$pid"
  wait
  echo "$bytes $(awk -v c=$((cpu1 - cpu0)) -v w=$((end - start)) 'BEGIN{printf "%.4f", 100*c/w}')" \
    >> "$WORK/results"
done

printf 'door: bytes sent for a whole run (coder form)\t%s\t\t\t\n' "$(cut -d' ' -f1 "$WORK/results" | median)"
printf 'door: CPU waiting at the menu for the caller, %% of a core\t%s\t\t\t\n' "$(cut -d' ' -f2 "$WORK/results" | median)"
