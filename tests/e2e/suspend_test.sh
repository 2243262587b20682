#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Ctrl-Z and fg, over and over, with the program run directly, inside a subshell and under
# make, whose own stop lets the shell take the terminal back before the program has given
# it back: every time the program stops with the terminal restored, and comes back on fg
# with its screen repainted at once, at the menu and in a form field alike, with no key.
source "$(dirname "$0")/lib.sh"

cycles=${SUSPEND_CYCLES:-20}
status_bar="    KyX Application Generator   | 57600 8N1 COM 2|   ANSI-BBS   |         v 1.2"
printf 'run:\n\t@%s\n' "$KYXAPP" > "$WORK/Makefile"

t -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 -c "$WORK" \
  "env TERM=tmux-256color COLORTERM=truecolor LANG=C.UTF-8 SDL_AUDIODRIVER=dummy bash --norc --noprofile -i"
t set-option -t "$SESSION" status off
keys "PS1='$ '" Enter

state_of() { ps -o stat= -p "$1" | tr -d ' '; }
# The mode the shell's commands get (at its prompt, the line editor has a mode of its own).
cooked() { grep -qE '(^| )icanon( |$)' "$1" && grep -qE '(^| )echo( |$)' "$1"; }

slowest_ms=0
# One Ctrl-Z and fg: stopped with the terminal given back, then repainted without a key.
cycle() {  # what the screen shows when the program is back: $1
  local want=$1 pid i
  pid=$(pid_of_program)
  keys C-z
  for ((i = 0; i < 50; i++)); do
    [[ $(state_of "$pid") == T* ]] && screen | grep -q Stopped && break
    sleep 0.1
  done
  [[ $(state_of "$pid") == T* ]] || fail "$mode: not stopped after Ctrl-Z"
  rm -f "$WORK/stty"
  keys "stty -a > '$WORK/stty'; fg" Enter
  local start=$(date +%s%N)
  for ((i = 0; i < 200; i++)); do
    if [ "$(row 25)" = "$status_bar" ] && screen | grep -qF -- "$want" && ! screen | grep -q Stopped; then
      break
    fi
    sleep 0.01
  done
  [ "$(row 25)" = "$status_bar" ] || fail "$mode: no repaint after fg"
  screen | grep -qF -- "$want" || fail "$mode: \"$want\" not repainted after fg"
  local ms=$((($(date +%s%N) - start) / 1000000))
  ((ms > slowest_ms)) && slowest_ms=$ms
  [[ $(state_of "$pid") != T* ]] || fail "$mode: still stopped after fg"
  cooked "$WORK/stty" || fail "$mode: stopped with the terminal raw"
}

# Ctrl-Z, bg, fg: in the background the show goes on unseen, leaving the shell's screen
# alone; fg (which sends a running job no signal) brings it back on screen.
background_cycle() {
  local pid i
  pid=$(pid_of_program)
  keys C-z
  wait_for "Stopped" 5
  keys "bg" Enter
  wait_for "$ bg" 5
  sleep 0.5
  [[ $(state_of "$pid") != T* ]] || fail "stopped again in the background"
  screen | grep -qF -- "$ bg" || fail "drawn over the shell from the background"
  keys "fg" Enter
  for ((i = 0; i < 200; i++)); do
    [ "$(row 25)" = "$status_bar" ] && ! screen | grep -qF -- "$ bg" && break
    sleep 0.01
  done
  [ "$(row 25)" = "$status_bar" ] && ! screen | grep -qF -- "$ bg" || fail "not back on screen after bg and fg"
}

# The shell takes the terminal behind the program's back: its parent (make) is stopped
# from outside, and a line typed while the shell runs a command waits in the terminal for
# the shell. The program must neither read it nor stop for trying, so that a stop of its
# own that comes later is the only one, and fg brings it back.
behind_its_back() {
  local pid make_pid i
  pid=$(pid_of_program)
  make_pid=$(ps -o ppid= -p "$pid" | tr -d ' ')
  kill -STOP "$make_pid"
  wait_for "Stopped" 5
  keys "sleep 1.5" Enter
  sleep 0.3
  keys "echo typed-at-the-prompt" Enter
  sleep 0.5
  [[ $(state_of "$pid") != T* ]] || fail "stopped by a read of the shell's terminal"
  for ((i = 0; i < 50; i++)); do screen | grep -qx "typed-at-the-prompt" && break; sleep 0.1; done
  screen | grep -qx "typed-at-the-prompt" || fail "the line typed for the shell did not reach it"
  kill -TSTP "$pid"
  for ((i = 0; i < 50; i++)); do [[ $(state_of "$pid") == T* ]] && break; sleep 0.1; done
  [[ $(state_of "$pid") == T* ]] || fail "not stopped by its own SIGTSTP"
  keys "fg" Enter
  for ((i = 0; i < 200; i++)); do
    [ "$(row 25)" = "$status_bar" ] && ! screen | grep -q Stopped && break
    sleep 0.01
  done
  [ "$(row 25)" = "$status_bar" ] && ! screen | grep -q Stopped || fail "no repaint after a stop behind its back"
  [[ $(state_of "$pid") != T* ]] || fail "still stopped after a stop behind its back"
}

for mode in direct subshell make; do
  case $mode in
    direct) cmd="'$KYXAPP'" ;;
    subshell) cmd="( '$KYXAPP'; true )" ;;
    make) cmd="make -s -f '$WORK/Makefile' run" ;;
  esac
  rm -f "$WORK/ansi.app"
  keys "clear; $cmd; stty -a > '$WORK/stty-after'; echo \"exit=\$?\" > '$WORK/status'" Enter
  wait_for_menu
  for ((n = 0; n < cycles / 2; n++)); do cycle "[..EyE am a ANSI artist!..]"; done
  [ $mode = direct ] && background_cycle
  [ $mode = make ] && behind_its_back
  keys Enter
  wait_for "Handle" 5
  keys -l "Pix"
  sleep 0.3
  for ((n = 0; n < cycles - cycles / 2; n++)); do cycle "Handle: [Pix"; done
  keys -l "el"
  keys Enter
  sleep 0.3
  keys C-c
  for ((i = 0; i < 50; i++)); do [ -s "$WORK/status" ] && break; sleep 0.1; done
  [ -s "$WORK/status" ] || fail "$mode: the run did not end on Ctrl-C"
  rm -f "$WORK/status"
  cooked "$WORK/stty-after" || fail "$mode: terminal raw after the run"
  expect_eq "$(tr -d '\r' < "$WORK/ansi.app" | sed -n 3p)" "Handle: Pixel" "$mode: the answer typed around the stops"
  echo "$mode: $cycles cycles, slowest repaint after fg ${slowest_ms} ms"
  slowest_ms=0
done
echo PASS
