#!/usr/bin/env bash
# Benchmark: what the program costs while it waits at the menu, and what it writes to the
# terminal.
#  - CPU time of the program's own (main) thread and of the whole process over a window of
#    SECONDS (default 15), as a share of one core, from /proc's schedstat (nanoseconds).
#  - bytes written to the terminal from the start to the finished menu screen, and for one
#    full repaint of that screen (after a resize signal), logged with script(1).
# Runs three times and prints the medians. The program runs with the options in ARGS
# (e.g. ARGS=--mute) and the environment's SDL_AUDIODRIVER.
set -euo pipefail
BUILD=${1:-build}
KYXAPP=$(cd "$(dirname "$0")/.." && pwd)/$BUILD/kyxapp
SECONDS_WINDOW=${SECONDS_WINDOW:-15}
RUNS=${RUNS:-3}
WORK=$(mktemp -d /tmp/kyxapp-bench-XXXXXX)
SOCKET=$WORK/tmux.sock
trap 'tmux -S "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT

oncpu_ns() { awk '{print $1}' "$1"; }

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

for run in $(seq "$RUNS"); do
  rm -f "$WORK/typescript"
  tmux -S "$SOCKET" -f /dev/null new-session -d -s b -x 80 -y 25 -c "$WORK" \
    "env TERM=tmux-256color COLORTERM=truecolor LANG=C.UTF-8 script -q -f -c '$KYXAPP ${ARGS:-}' '$WORK/typescript'"
  for _ in $(seq 200); do
    tmux -S "$SOCKET" capture-pane -p -t b | grep -qF "EyE am done!" && break
    sleep 0.1
  done
  sleep 0.5
  pid=$(pgrep -n -f "^$KYXAPP( |\$)")
  intro_bytes=$(stat -c %s "$WORK/typescript")
  main0=$(oncpu_ns "/proc/$pid/task/$pid/schedstat")
  all0=0
  for t in /proc/$pid/task/*; do all0=$((all0 + $(oncpu_ns "$t/schedstat"))); done
  start=$(date +%s%N)
  sleep "$SECONDS_WINDOW"
  main1=$(oncpu_ns "/proc/$pid/task/$pid/schedstat")
  all1=0
  for t in /proc/$pid/task/*; do all1=$((all1 + $(oncpu_ns "$t/schedstat"))); done
  end=$(date +%s%N)
  before=$(stat -c %s "$WORK/typescript")
  kill -WINCH "$pid"
  sleep 0.5
  repaint_bytes=$(( $(stat -c %s "$WORK/typescript") - before ))
  wall=$((end - start))
  echo "$(awk -v a=$((main1 - main0)) -v w=$wall 'BEGIN{printf "%.4f", 100*a/w}') $(awk -v a=$((all1 - all0)) -v w=$wall 'BEGIN{printf "%.4f", 100*a/w}') $intro_bytes $repaint_bytes" >> "$WORK/results"
  tmux -S "$SOCKET" kill-server
  sleep 0.3
done

echo "menu idle over ${SECONDS_WINDOW} s, median of $RUNS runs:"
echo "  main thread CPU:      $(cut -d' ' -f1 "$WORK/results" | median) % of one core"
echo "  whole process CPU:    $(cut -d' ' -f2 "$WORK/results" | median) % of one core"
echo "  bytes, start to menu: $(cut -d' ' -f3 "$WORK/results" | median)"
echo "  bytes, one full repaint of the menu screen: $(cut -d' ' -f4 "$WORK/results" | median)"
