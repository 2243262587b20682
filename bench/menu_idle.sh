#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Benchmark: what the program costs while it waits at the menu, with the tune playing
# through SDL's disk driver (into /dev/null; the environment's SDL_AUDIODRIVER, if set,
# instead), and what it writes to the terminal. The program runs with the options in ARGS
# (e.g. ARGS=--mute).
#  - CPU time of the main thread and of the whole process over a window of SECONDS_WINDOW
#    (default 15) seconds, as a share of one core, from /proc's schedstat;
#  - wake-ups a second: voluntary context switches, from /proc's status;
#  - bytes written to the terminal from the start to the finished menu screen, and for one
#    full repaint of that screen (after a resize signal), logged with script(1).
# Usage: bench/menu_idle.sh BUILD_DIR [BASELINE_BUILD_DIR]
# Prints one tab-separated row per figure (see bench/table.py), medians of RUNS (default 3)
# runs, the builds taking turns. Every process it starts is ended before it returns.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
builds=("$(cd "${1:-$here/../build}" && pwd)")
[ -n "${2:-}" ] && builds+=("$(cd "$2" && pwd)")
SECONDS_WINDOW=${SECONDS_WINDOW:-15}
RUNS=${RUNS:-3}
WORK=$(mktemp -d /tmp/kyxapp-bench-XXXXXX)
SOCKET=$WORK/tmux.sock
started=()  # "pid:name" of the script(1) and kyxapp processes of the current run

# Whether process $1 is still the one named $2 (a pid that has ended may be reused).
still() { [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "$2" ]; }

end_run() {
  local p
  for p in "${started[@]}"; do still "${p%%:*}" "${p#*:}" && kill -TERM "${p%%:*}"; done
  for p in "${started[@]}"; do
    for _ in $(seq 50); do still "${p%%:*}" "${p#*:}" || break; sleep 0.1; done
    still "${p%%:*}" "${p#*:}" && kill -KILL "${p%%:*}"
  done
  started=()
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
}
trap 'end_run; rm -rf "$WORK"' EXIT

oncpu_ns() { awk '{print $1}' "$1"; }
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "$1"; }
process_sum() {  # $1: pid, $2: per-task reader, $3: file in the task's directory
  local sum=0 t
  for t in /proc/"$1"/task/*; do sum=$((sum + $($2 "$t/$3"))); done
  echo "$sum"
}

# The kyxapp process below a pid (script(1) may run it through a shell).
kyxapp_below() {
  local child
  for child in $(pgrep -P "$1"); do
    if [ "$(cat "/proc/$child/comm" 2>/dev/null)" = kyxapp ]; then echo "$child"; return; fi
    kyxapp_below "$child"
  done
}

one_run() {  # $1: build directory; appends one line of figures to $WORK/results.<index>
  local kyxapp=$1/kyxapp out=$2 script_pid pid
  rm -f "$WORK/typescript"
  tmux -S "$SOCKET" -f /dev/null new-session -d -s b -x 80 -y 25 -c "$WORK" \
    "exec env TERM=tmux-256color COLORTERM=truecolor LANG=C.UTF-8 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-disk} SDL_DISKAUDIOFILE=/dev/null script -q -f -c '$kyxapp ${ARGS:-}' '$WORK/typescript'"
  script_pid=$(tmux -S "$SOCKET" display -p -t b '#{pane_pid}')
  started=("$script_pid:script")
  for _ in $(seq 200); do
    tmux -S "$SOCKET" capture-pane -p -t b | grep -qF "EyE am done!" && break
    sleep 0.1
  done
  sleep 0.5
  pid=$(kyxapp_below "$script_pid")
  [ -n "$pid" ] || { echo "menu_idle: kyxapp did not start" >&2; exit 1; }
  started=("$pid:kyxapp" "$script_pid:script")
  local intro_bytes main0 all0 sw_main0 sw_all0 start main1 all1 sw_main1 sw_all1 end before
  intro_bytes=$(stat -c %s "$WORK/typescript")
  main0=$(oncpu_ns "/proc/$pid/task/$pid/schedstat")
  all0=$(process_sum "$pid" oncpu_ns schedstat)
  sw_main0=$(switches "/proc/$pid/task/$pid/status")
  sw_all0=$(process_sum "$pid" switches status)
  start=$(date +%s%N)
  sleep "$SECONDS_WINDOW"
  main1=$(oncpu_ns "/proc/$pid/task/$pid/schedstat")
  all1=$(process_sum "$pid" oncpu_ns schedstat)
  sw_main1=$(switches "/proc/$pid/task/$pid/status")
  sw_all1=$(process_sum "$pid" switches status)
  end=$(date +%s%N)
  before=$(stat -c %s "$WORK/typescript")
  kill -WINCH "$pid"
  sleep 0.5
  awk -v m=$((main1 - main0)) -v a=$((all1 - all0)) -v sm=$((sw_main1 - sw_main0)) \
    -v sa=$((sw_all1 - sw_all0)) -v w=$((end - start)) -v ib="$intro_bytes" \
    -v rb=$(($(stat -c %s "$WORK/typescript") - before)) \
    'BEGIN { printf "%.4f %.4f %.2f %.2f %d %d\n", 100*m/w, 100*a/w, sm*1e9/w, sa*1e9/w, ib, rb }' \
    >>"$out"
  end_run
}

for _ in $(seq "$RUNS"); do
  for i in "${!builds[@]}"; do one_run "${builds[$i]}" "$WORK/results.$i"; done
done

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
figure() {  # $1: column, $2: name, $3: goal
  local ours base=""
  ours=$(cut -d' ' -f"$1" "$WORK/results.0" | median)
  [ -e "$WORK/results.1" ] && base=$(cut -d' ' -f"$1" "$WORK/results.1" | median)
  printf '%s\t%s\t%s\t\t%s\n' "$2" "$ours" "$base" "$3"
}
# Rows named for how the tune goes: heard, or with --mute, where nothing may wake (two
# wake-ups in ten seconds allowed for noise).
how="tune heard"
wake_goal=""
case " ${ARGS:-} " in *" --mute "*) how="--mute" wake_goal="<= 0.2" ;; esac
figure 1 "menu ($how): main thread CPU, % of a core" ""
figure 2 "menu ($how): whole process CPU, % of a core" ""
figure 3 "menu ($how): main thread wake-ups a second" "0"
figure 4 "menu ($how): whole process wake-ups a second" "$wake_goal"
if [ "$how" = "tune heard" ]; then
  figure 5 "menu: bytes, start to menu" ""
  figure 6 "menu: bytes, one full repaint" ""
fi
