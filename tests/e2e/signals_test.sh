#!/usr/bin/env bash
# Every end of a run gives the terminal back: Ctrl-C, SIGTERM and SIGHUP with the statuses
# shells expect, Ctrl-Z suspends and the screen comes back on resume, and a run broken off
# in a form keeps the answers given so far.
source "$(dirname "$0")/lib.sh"

pid_of_program() { pgrep -n -f "^$KYXAPP\$"; }

run_case() {  # name, how to end it, expected status
  local name=$1 how=$2 want=$3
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
  # screen moves up one row to make room.
  expect_eq "$(cols 15 28 54)" "[..EyE am a ANSI artist!..]" "$name: last screen kept"
  expect_eq "$(cols 24 5 29)" "KyX Application Generator" "$name: status bar kept"
  expect_eq "$(row 25)" "$" "$name: prompt on a fresh line"
  t kill-server
}

run_case "Ctrl-C" ctrl-c 130
run_case "SIGTERM" term 143
run_case "SIGHUP" hup 129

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
