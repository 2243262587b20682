#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every end of a run gives the terminal back: Ctrl-C, SIGTERM, SIGHUP and every other
# signal that ends a process, with the statuses shells expect; a file size limit is an
# unwritable answer file; Ctrl-Z suspends and the screen comes back on resume, and a run
# broken off in a form keeps the answers given so far.
source "$(dirname "$0")/lib.sh"

run_case() {  # name, how to end it, expected status, what the shell says of it
  local name=$1 how=$2 want=$3 says=${4:-}
  rm -f "$WORK/status" "$WORK/stty"
  start 80 25
  wait_for_menu
  case $how in
    ctrl-c) keys C-c ;;
    term) kill -TERM "$(pid_of_program)" ;;
    hup) kill -HUP "$(pid_of_program)" ;;
  esac
  local status
  status=$(wait_exit 10)
  expect_eq "$status" "$want" "$name: exit status"
  expect_terminal_restored
  # The last screen stays, the prompt below it: with the status bar on the bottom row, the
  # screen moves up one row to make room. The process ends by the signal itself, so the
  # shell names one that is no interrupt in lines of its own, between the two.
  local bar=24 y
  if [ -n "$says" ]; then
    for ((y = 24; y > 1; y--)); do [ "$(cols $y 5 29)" = "KyX Application Generator" ] && break; done
    bar=$y
    screen | sed -n "$((bar + 1)),24p" | grep -qF "$says" || fail "$name: the shell names the signal"
  fi
  expect_eq "$(cols $((bar - 9)) 28 54)" "[..EyE am a ANSI artist!..]" "$name: last screen kept"
  expect_eq "$(cols $bar 5 29)" "KyX Application Generator" "$name: status bar kept"
  expect_eq "$(row 25)" "$" "$name: prompt on a fresh line"
  t kill-server
}

run_case "Ctrl-C" ctrl-c 130
run_case "SIGTERM" term 143 Terminated
run_case "SIGHUP" hup 129 Hangup

# Every other signal that ends a process gives the terminal back too. Those sent from
# outside end the run with 128 + the signal and the screen kept; a fault ends it by the
# signal itself, which the shell reports the same way. They are sent during the intro,
# once the status bar is up.
signal_case() {  # signal, expected status
  local sig=$1 want=$2
  rm -f "$WORK/status" "$WORK/stty"
  start 80 25
  wait_for "KyX Application Generator" 10
  sleep 0.3
  kill "-$sig" "$(pid_of_program)"
  local status
  status=$(wait_exit 10)
  expect_eq "$status" "$want" "SIG$sig: exit status"
  expect_terminal_restored
  screen | grep -qF "KyX Application Generator" || fail "SIG$sig: last screen kept"
  t kill-server
}
for case in USR1:138 USR2:140 ALRM:142 VTALRM:154 PROF:155 XCPU:152 IO:157 RTMIN:162 \
  SEGV:139 ABRT:134; do
  signal_case "${case%%:*}" "${case##*:}"
done

# A file size limit is a file that cannot be written: the form says so at once, the
# answers are shown at the end, the run ends with status 1 and the terminal restored.
rm -f "$WORK/status" "$WORK/stty"
RUN_BEFORE="(ulimit -f 0; " RUN_AFTER=")" start 80 25
wait_for_menu
keys Enter
wait_for "Handle" 5
keys -l "Pixel"
keys Enter
wait_for "ansi.app cannot be written: File too large" 5
for _ in $(seq 11); do
  keys Enter
  sleep 0.1
done
wait_for "Press A Key" 60
keys Space
wait_for "Your answers could not be saved to ansi.app: File too large" 10
screen | grep -qF "Handle: Pixel" || fail "the answers shown at the end"
keys Space
status=$(wait_exit 20)
expect_eq "$status" 1 "exit status with a file size limit"
expect_terminal_restored
expect_eq "$(stat -c %s "$WORK/ansi.app")" 0 "nothing written past the limit"
t kill-server

# Ctrl-Z: the shell gets the terminal back; fg brings the screen back.
rm -f "$WORK/status" "$WORK/stty"
t -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 -c "$WORK" \
  "env TERM=tmux-256color COLORTERM=truecolor LANG=C.UTF-8 SDL_AUDIODRIVER=dummy bash --norc --noprofile -i"
t set-option -t "$SESSION" status off
keys "PS1='$ '; clear; '$KYXAPP'" Enter
wait_for_menu
keys C-z
wait_for "Stopped" 10
keys "stty -a > '$WORK/stty-suspended'; fg" Enter
sleep 0.5
grep -qE '(^| )icanon( |$)' "$WORK/stty-suspended" || fail "suspended with the terminal raw"
wait_for "[..EyE am a ANSI artist!..]" 10
expect_eq "$(row 25)" "    KyX Application Generator   | 57600 8N1 COM 2|   ANSI-BBS   |         v 1.2" "repainted after resume"
keys Down Enter
sleep 0.3
keys "Zorro" Enter "Diego de la Vega" Enter
sleep 0.5
keys C-c
sleep 0.5
expect_eq "$(tr -d '\r' < "$WORK/vga.app")" "$(printf 'Kyx VGA application\n\nHandle: Zorro\nReal name: Diego de la Vega')" "answers kept"
t kill-server
echo PASS
