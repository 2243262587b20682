#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The fade on the terminal's palette. tmux does not answer the colour query, so left to ask
# the program draws in cells there. Told to use the palette, it sets the entries the screen
# shows, gives them back (OSC 104) when suspended, sets them again on fg, fades by OSC 4
# alone, and gives them back at the end.
source "$(dirname "$0")/lib.sh"

log="$WORK/out"
osc4_set=$'\e]4;0;rgb:'  # entry 0, black: the blank screen's background
osc104=$'\e]104\a'
# count TEXT: how often the log holds TEXT.
count() { python3 -c 'import sys; print(open(sys.argv[1], "rb").read().count(sys.argv[2].encode()))' "$log" "$1"; }
# after A B: whether the log's last A comes after its last B.
last_after() {
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.exit(0 if d.rfind(sys.argv[2].encode()) > d.rfind(sys.argv[3].encode()) else 1)' "$log" "$1" "$2"
}

# Left to ask, in tmux: cells, the palette untouched.
start 80 25
t pipe-pane -t "$SESSION" -o "cat >> '$log'"
wait_for_menu
expect_eq "$(count $'\e]4;0;')" 0 "palette entries set in tmux"
expect_eq "$(count $'\e]104')" 0 "palette given back without being set"
keys C-c
expect_eq "$(wait_exit 10)" 130 "exit status after Ctrl-C"
t kill-server

# Told to use the palette.
rm -f "$log" "$WORK/status" "$WORK/stty"
RUN_AFTER=--palette=terminal start 80 25
t pipe-pane -t "$SESSION" -o "cat >> '$log'"
wait_for_menu
expect_eq "$(count "$osc4_set")" 1 "the palette set for the first screen"
keys C-z
wait_for Stopped 5
last_after "$osc104" $'\e]4;' || fail "the palette not given back on Ctrl-Z"
keys fg Enter
wait_for_menu
sleep 0.3
expect_eq "$(count "$osc4_set")" 2 "the palette set again on fg"
before=$(stat -c %s "$log")
keys Up Enter
expect_eq "$(wait_exit 20)" 0 "exit status"
steps=$(python3 -c 'import sys; print(open(sys.argv[1], "rb").read()[int(sys.argv[2]):].count(b"\x1b]4;"))' "$log" "$before")
[ "$steps" -ge 60 ] || fail "the fade went out as $steps palette changes"
last_after "$osc104" $'\e]4;' || fail "the palette not given back at the end"
expect_terminal_restored
echo PASS
