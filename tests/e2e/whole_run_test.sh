#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A whole run as an applicant makes it: the coder form filled in (UTF-8 typed, code page 437
# stored), its file byte for byte,
# the instructions, a key, the farewell's final screen, status 0, the terminal restored.
source "$(dirname "$0")/lib.sh"

start 80 25
wait_for_menu
keys Down Down Enter
wait_for "What type of loaders can you do?" 5
# The form over the background: the lines at column 7, the long bracket at column 14.
expect_eq "$(cols 15 7 74)" "Handle: [....................]      What type of loaders can you do?" "form row 15"
expect_eq "$(cols 23 14 65)" "[..................................................]" "form row 23"
answers=("Pixel Pusher" "José Doe" "19" "04" "555-0100" "jane@example.org" "12" "y" "n" "y" "y"
  "None, yet" "Quasar Kid" "Greets to all the groups!")
for a in "${answers[@]}"; do
  keys -l "$a"
  keys Enter
  sleep 0.15
done
wait_for "Okay, now" 5
expected=$(printf 'Kyx CODER application\r\n\r\nHandle: Pixel Pusher\r\nReal name: Jos\x82 Doe\r\nAge: 19\r\nYears Coding: 04\r\nPhone: 555-0100\r\nEmail address: jane@example.org\r\nNumber of loaders: 12\r\nText loaders: y\r\nVGA  loaders: n\r\nMods        : y\r\nApps        : y\r\nAffils: None, yet\r\nReferences: Quasar Kid\r\nLast Words: Greets to all the groups!\r\n' | od -An -tx1)
expect_eq "$(od -An -tx1 < "$WORK/coder.app")" "$expected" "coder.app byte for byte"

wait_for "Press A Key" 60
expect_eq "$(cols 21 7 49)" "get it to us somehow :)  That's all, later." "last instruction line"
keys Space
wait_for "KyX Application Generator v1.2" 10
status=$(wait_exit 20)
expect_eq "$status" 0 "exit status"
expect_terminal_restored
expect_eq "$(row 1)" "KyX Application Generator v1.2" "title line"
[[ $(row 2) == "By "*" [KyX SS]" ]] || fail "credit line: $(row 2)"
expect_eq "$(colours 1 1 30)" "85,85,85/0,0,0" "title dark grey"
expect_eq "$(colours 2 1 32)" "85,85,85/0,0,0" "credit dark grey"
expect_eq "$(screen | sed -n '4,24p' | tr -d ' \n')" "" "the rest of the screen is empty"
expect_eq "$(row 3)" "$" "the prompt on a fresh line below"
echo PASS
