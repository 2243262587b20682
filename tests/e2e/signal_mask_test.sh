#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The run's asynchronous signals reach one thread of the program, its receiver: with the tune
# playing through a sound output, in the terminal and in the window, every other thread blocks
# SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT and SIGWINCH. (The kernel shows the receiver's
# mask without the signals it is waiting for.)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/window_lib.sh"
E2E=$(cd "$(dirname "$0")" && pwd)
one_open="INT=1 TERM=1 HUP=1 TSTP=1 CONT=1 WINCH=1"

# check_masks PID WHERE: the tune's own thread is among them, and one thread takes signals.
check_masks() {
  local seen
  seen=$(python3 "$E2E/signal_mask.py" "$1")
  local threads=${seen%% *}
  threads=${threads#threads=}
  [ "$threads" -ge 3 ] || fail "$2: only $threads threads: is the sound output running? ($seen)"
  expect_eq "${seen#* }" "$one_open" "$2: threads that could take a signal"
}

# The terminal, with SDL's disk output standing in for a sound card.
start 80 25 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
wait_for_menu
check_masks "$(pid_of_program)" terminal
keys C-c
wait_exit 10 > /dev/null
t kill-server

# The window, with SDL's video threads besides.
if ! built_with KYX_WINDOW; then
  echo "PASS (the window is not built: its threads are not looked at)"
  exit 0
fi
start_display
rm -f "$WORK/status"
(
  status=0
  cd "$WORK" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$KYXAPP" --window --scale=1 \
    2> /dev/null || status=$?
  echo $status > "$WORK/status"
) &
for ((i = 0; i < 100; i++)); do
  WINDOW=$(xdotool search --onlyvisible --name "^KyX Application Generator$" 2>/dev/null | head -1) || true
  [ -n "$WINDOW" ] && break
  sleep 0.1
done
[ -n "$WINDOW" ] || fail "no window came up"
wait_text "[..    EyE am done!     ..]" 20
check_masks "$(xdotool getwindowpid "$WINDOW")" window
kill -TERM "$(xdotool getwindowpid "$WINDOW")"
expect_eq "$(wait_status 10)" 143 "window: status after SIGTERM"
echo PASS
