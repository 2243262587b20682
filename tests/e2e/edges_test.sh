#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The edges of a run: no terminal on stdin or stdout, and a terminal too small that is then
# enlarged.
source "$(dirname "$0")/lib.sh"

# Not a terminal: one line on stderr, status 1, nothing written to stdout.
set +e
out=$("$KYXAPP" < /dev/null 2> "$WORK/err")
status=$?
set -e
expect_eq "$status" 1 "exit status without a terminal"
expect_eq "$out" "" "stdout without a terminal"
expect_eq "$(wc -l < "$WORK/err")" 1 "one line on stderr"

# Too small: a notice that names both sizes; the show goes on once it fits, keys kept.
start 60 20
wait_for "80 x 25" 10
wait_for "60 x 20" 2
keys Down
t resize-window -t "$SESSION" -x 80 -y 25
wait_for_menu
sleep 0.5
expect_eq "$(colours 17 28 54)" "255,255,255/0,0,0" "the key typed at the notice is kept"
keys Down Down Down Enter
status=$(wait_exit 20)
expect_eq "$status" 0 "exit status after the resize"
echo PASS
