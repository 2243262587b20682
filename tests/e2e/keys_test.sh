#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Keys that are no text, typed into the coder form: Alt with Enter and comma, Shift+Tab,
# Ctrl+F1, Ctrl-J, Tab, Ctrl-G and Escape leave the field going and change neither the
# screen nor the file. Shift+Tab ends the instructions' wait, and the farewell's blank
# screen goes out as one erase.
source "$(dirname "$0")/lib.sh"

start 80 25
wait_for_menu
keys Down Down Enter
wait_for "What type of loaders can you do?" 5
logo_row=$(row 1)

keys a
keys M-Enter M-, BTab C-F1 C-j Tab C-g
sleep 0.2
keys b
keys Escape
sleep 0.3 # longer than the escape timeout: a lone Escape, not Alt with the next key
keys c
sleep 0.3
expect_eq "$(cols 15 7 36)" "Handle: [abc.................]" "the field after the keys"
[ "$(t display -p -t "$SESSION" '#{cursor_x},#{cursor_y}')" = "18,14" ] || fail "cursor not after the c"
keys Enter
for _ in $(seq 12); do
  keys Enter
  sleep 0.1
done
# The last field, on the form's bottom row: a line feed would scroll the window.
keys z C-j Tab
sleep 0.3
expect_eq "$(row 1)" "$logo_row" "the logo stays in place"
expect_eq "$(cols 23 14 18)" "[z..." "the last field"
keys Enter
wait_for "Okay, now" 5
expected=$(printf 'Kyx CODER application\r\n\r\nHandle: abc\r\nReal name: \r\nAge: \r\nYears Coding: \r\nPhone: \r\nEmail address: \r\nNumber of loaders: \r\nText loaders: \r\nVGA  loaders: \r\nMods        : \r\nApps        : \r\nAffils: \r\nReferences: \r\nLast Words: z\r\n' | od -An -tx1)
expect_eq "$(od -An -tx1 < "$WORK/coder.app")" "$expected" "coder.app byte for byte"

wait_for "Press A Key" 60
t pipe-pane -t "$SESSION" -O "cat > '$WORK/farewell.out'"
sleep 0.3
keys BTab
wait_for "KyX Application Generator v1.2" 10
status=$(wait_exit 20)
expect_eq "$status" 0 "exit status"
erases=$(python3 -c 'import sys; print(open(sys.argv[1], "rb").read().count(b"\x1b[2J"))' "$WORK/farewell.out")
expect_eq "$erases" 1 "erases of the whole screen in the farewell"
expect_eq "$(screen | sed -n '3,25p' | tr -d ' \n$')" "" "the farewell screen holds only its two lines"
echo PASS
