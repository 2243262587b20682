#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The first screen in a real terminal: the status bar, the menu, the highlight, Enter on
# "done" ends the run with the terminal restored.
source "$(dirname "$0")/lib.sh"

start 80 25
wait_for_menu
expect_eq "$(row 25)" "    KyX Application Generator   | 57600 8N1 COM 2|   ANSI-BBS   |         v 1.2" "status bar"
expect_eq "$(colours 25 1 79)" "255,255,85/0,0,170" "status bar colours"
expect_eq "$(colours 25 80)" "any/0,0,0" "column 80 of the status row: blank on black"
expect_eq "$(cols 16 28 54)" "[..EyE am a ANSI artist!..]" "first item"
expect_eq "$(cols 15 28 54)" "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█" "box top"
expect_eq "$(cols 21 28 54)" "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█" "box bottom"
expect_eq "$(colours 15 28 54)" "85,85,85/0,0,0" "box edge colours"
expect_eq "$(colours 16 28 54)" "255,255,255/0,0,0" "first item highlighted"
expect_eq "$(colours 17 28 54)" "170,170,170/0,0,0" "second item light grey"
[ "$(t display -p -t "$SESSION" '#{cursor_flag}')" = 0 ] || fail "cursor visible during the menu"

keys Down
sleep 0.3
expect_eq "$(colours 17 28 54)" "255,255,255/0,0,0" "Down moves the highlight"
expect_eq "$(colours 16 28 54)" "170,170,170/0,0,0" "the old item goes back to light grey"
keys Up Up
sleep 0.3
expect_eq "$(colours 20 28 54)" "255,255,255/0,0,0" "Up wraps to the last item"

keys Enter
status=$(wait_exit 20)
expect_eq "$status" 0 "exit status"
expect_terminal_restored
expect_eq "$(cols 1 1 30)" "KyX Application Generator v1.2" "final title"
[ -z "$(ls "$WORK"/*.app 2>/dev/null)" ] || fail "done wrote an answer file"
echo PASS
