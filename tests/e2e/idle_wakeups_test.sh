#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Where nobody hears the tune (--mute, no sound device, a door), the program waiting at the
# menu runs no thread of the tune's and does not wake: besides the main thread there is only
# the signal receiver, and every thread's voluntary context switches, from the kernel's
# process files, stay put over the window (one is allowed for noise).
source "$(dirname "$0")/door_lib.sh"
WINDOW_S=5

switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'
}

# expect_asleep PID WHAT: the main thread and the signal receiver, at most one wake-up in
# the window.
expect_asleep() {
  local pid=$1 what=$2 before after threads
  sleep 1  # the menu's last frame and the first empty key polls
  threads=$(ls /proc/"$pid"/task | wc -l)
  [ "$threads" -le 2 ] || fail "$what: $threads threads"
  before=$(switches "$pid")
  sleep "$WINDOW_S"
  after=$(switches "$pid")
  [ $((after - before)) -le 1 ] || fail "$what: $((after - before)) wake-ups in ${WINDOW_S}s at the menu"
}

# The terminal: muted, and with no sound device (SDL's dummy driver, which nobody hears).
for args in "--mute" ""; do
  RUN_AFTER=$args start 80 25
  wait_for_menu
  expect_asleep "$(pid_of_program)" "terminal ${args:-with no sound device}"
  keys Up Enter  # the last item: done
  wait_exit 20 > /dev/null
  t kill-server
done

# The door, its caller reading at the menu.
board idle
python3 "$E2E/caller.py" "$(port idle)" "$WORK/idle/got" 'wait:EyE am done!' "read:$((WINDOW_S + 3))" &
caller=$!
for ((i = 0; i < 300; i++)); do grep -qaF 'done!' "$WORK/idle/got" 2>/dev/null && break; sleep 0.1; done
expect_asleep "$(node_pid idle 1)" "door"
wait "$caller"
node_status idle 1 > /dev/null
echo PASS
