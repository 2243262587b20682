#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The ends a board needs, and its many nodes: the caller's time running out, no key for the
# idle limit, each ending the door cleanly with the answers kept and the caller's terminal
# given back its colours and cursor; two callers at once leaving two answer files.
source "$(dirname "$0")/door_lib.sh"

# The time limit comes from the drop file in whole minutes: that caller starts first and is
# checked last, while the others run.
board time --minutes 1
python3 "$E2E/caller.py" "$(port time)" "$WORK/time/got" 'wait:EyE am done!' 'sleep:0.3' \
  'send:\r' 'wait:Handle:' 'send:Early\r' 'sleep:1' 'send:Bird' drain &
time_caller=$!
time_started=$(date +%s)

# Idle: a caller who answers once and then types nothing.
DOOR_ARGS=--idle=0.1 board idle
idle_started=$(date +%s)
python3 "$E2E/caller.py" "$(port idle)" "$WORK/idle/got" 'wait:EyE am done!' 'sleep:0.3' \
  'send:\x1b[B\x1b[B\x1b[B\r' 'wait:Handle:' 'send:Sleepy\r' drain
expect_eq "$(node_status idle 1 5)" 129 "exit status at the idle limit"
idle_took=$(($(date +%s) - idle_started))
[ "$idle_took" -ge 6 ] && [ "$idle_took" -le 20 ] || fail "idle limit of 6 s took ${idle_took}s"
expect_eq "$(tr -d '\r' < "$WORK/idle/music.app")" "$(printf 'Kyx MUSIC application\n\nHandle: Sleepy')" "answers kept at the idle limit"
expect_eq "$(log_field idle 6)" idle "sysop's log: idle"
tail -c 64 "$WORK/idle/got" | grep -qF $'\e[0m' || fail "colours not reset at the idle limit"
tail -c 64 "$WORK/idle/got" | grep -qF $'\e[?25h' || fail "cursor not shown at the idle limit"

# Two callers on two nodes at once, each with a whole coder application.
board two --callers 2 --handle "Caller {node}"
mapfile -t steps < <(coder_steps)
callers=()
for n in 1 2; do
  steps_n=("${steps[@]}")
  steps_n[4]="send:Handle of caller $n\\r"  # the first answer names the caller
  python3 "$E2E/caller.py" "$(port two)" "$WORK/two/got$n" "${steps_n[@]}" 'wait:Press A Key' \
    'send: ' drain &
  callers+=($!)
done
for p in "${callers[@]}"; do wait "$p" || fail "a caller's script did not run through"; done
expect_eq "$(node_status two 1 30) $(node_status two 2 30)" "0 0" "both doors ended"
expect_eq "$(ls "$WORK/two" | grep '\.app$' | tr '\n' ' ')" "coder-2.app coder.app " "two files"
for f in coder.app coder-2.app; do
  handle=$(sed -n 3p "$WORK/two/$f" | tr -d '\r')
  [[ $handle == "Handle: Handle of caller "[12] ]] || fail "$f: $handle"
  expect_eq "$(sed 1,3d "$WORK/two/$f" | od -An -tx1)" "$(coder_file | sed 1,3d | od -An -tx1)" "$f: the other answers"
done
[ "$(sed -n 3p "$WORK/two/coder.app")" != "$(sed -n 3p "$WORK/two/coder-2.app")" ] || fail "one caller's answers twice"
expect_eq "$(wc -l < "$WORK/two/door.log")" 2 "one log line per caller"

# Now the time limit.
wait "$time_caller" || true
expect_eq "$(node_status time 1 90)" 129 "exit status when time ran out"
time_took=$(($(date +%s) - time_started))
[ "$time_took" -ge 60 ] && [ "$time_took" -le 75 ] || fail "a minute's time took ${time_took}s"
expect_eq "$(tr -d '\r' < "$WORK/time/ansi.app")" "$(printf 'Kyx ANSI application\n\nHandle: Early')" "answers kept when time ran out"
expect_eq "$(log_field time 6)" time "sysop's log: time"
tail -c 64 "$WORK/time/got" | grep -qF $'\e[?25h' || fail "cursor not shown when time ran out"
echo PASS
