#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The tune, captured through SDL's disk output: it plays from the first screen, fades out in
# the farewell and is silent well before the stop; the run still ends with status 0.
source "$(dirname "$0")/lib.sh"

AUDIO=$WORK/audio.raw
start 80 25 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"
wait_for_menu
sleep 1
keys Up Enter  # "done": straight to the farewell
status=$(wait_exit 20)
expect_eq "$status" 0 "exit status"
[ -s "$AUDIO" ] || fail "no audio captured"

read -r -a level <<< "$(python3 "$(dirname "$0")/audio_levels.py" "$AUDIO")"
n=${#level[@]}
# About 6.5 s of menu and intro, then the farewell's 6.3 s, of which the last 2.5 s or more
# come after the fade has reached silence (63 ticks, 3.5 s after it began).
[ "$n" -ge 100 ] || fail "only $n windows of audio"
loud=0
for ((i = 10; i < 50; i++)); do awk -v v="${level[i]}" 'BEGIN{exit !(v > 300)}' && loud=$((loud + 1)); done
[ "$loud" -ge 30 ] || fail "the tune is not heard in the first seconds ($loud of 40 windows)"
for ((i = n - 20; i < n; i++)); do
  [ "${level[i]}" = "0.0" ] || fail "not silent in the last 2 s before the stop: window $i = ${level[i]}"
done
# The fade: louder 6 s before the end (before the farewell) than 3.5 s before it.
awk -v a="${level[n - 70]}" -v b="${level[n - 35]}" 'BEGIN{exit !(a > 2 * b)}' ||
  fail "no fade: ${level[n - 70]} then ${level[n - 35]}"
echo PASS
