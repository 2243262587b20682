#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A resume repaints once: after Ctrl-Z and fg, and after a stop and continue sent from
# outside, the screen is sent again exactly one time, whatever order the process sees its
# own stop, the shell's continue and the terminal coming back in.
source "$(dirname "$0")/lib.sh"

cycles=5
status_bar="    KyX Application Generator   | 57600 8N1 COM 2|   ANSI-BBS   |         v 1.2"
t -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 -c "$WORK" \
  "env TERM=tmux-256color COLORTERM=truecolor LANG=C.UTF-8 SDL_AUDIODRIVER=dummy bash --norc --noprofile -i"
t set-option -t "$SESSION" status off
keys "PS1='$ '; clear; '$KYXAPP'" Enter
wait_for_menu
pid=$(pid_of_program)
sent="$WORK/sent"
: > "$sent"
t pipe-pane -t "$SESSION" -o "cat >> '$sent'"
# The status bar's middle, which only a repaint sends again.
repaints() { grep -aoF "57600 8N1 COM 2" "$sent" | wc -l; }
back_on_screen() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ "$(row 25)" = "$status_bar" ] && ! screen | grep -q Stopped && return 0
    sleep 0.02
  done
  fail "$1: not repainted"
}

for ((n = 1; n <= cycles; n++)); do
  keys C-z
  wait_for "Stopped" 10
  keys fg Enter
  back_on_screen "fg $n"
  sleep 0.5  # time for a late second repaint to show itself
  expect_eq "$(repaints)" "$n" "repaints after $n resumes by fg"
done

t pipe-pane -t "$SESSION"
keys C-c
t kill-server

# Stopped and continued from outside, under a shell without job control: the terminal stays
# the program's, and it repaints once all the same, since it cannot know what was drawn
# over it meanwhile.
start 80 25
wait_for_menu
pid=$(pid_of_program)
: > "$sent"
t pipe-pane -t "$SESSION" -o "cat >> '$sent'"
for ((n = 1; n <= cycles; n++)); do
  kill -STOP "$pid"
  sleep 0.2
  kill -CONT "$pid"
  back_on_screen "SIGCONT $n"
  sleep 0.5
  expect_eq "$(repaints)" "$n" "repaints after $n continues from outside"
done
t pipe-pane -t "$SESSION"
keys C-c
echo PASS
