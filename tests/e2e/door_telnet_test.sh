#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A caller on Debian's telnet, through a test board: the menu and the coder form on his
# screen, a whole application typed in giving the same file as a local run, Enter's CR NUL
# taken as one key, the run ending cleanly with a line in the sysop's log. Then a caller
# who types 0xFF and hangs up in the middle of the form.
source "$(dirname "$0")/door_lib.sh"

# tmux's pane decodes UTF-8, as a modern client would: the door is told so.
DOOR_ARGS=--charset=utf8 board whole
telnet_caller whole
wait_for_menu
expect_eq "$(cols 25 5 29)" "KyX Application Generator" "status bar on the caller's row 25"
expect_eq "$(cols 25 54 61)" "ANSI-BBS" "status bar on the caller's row 25"
keys Down Down Enter
wait_for "What type of loaders can you do?" 5
expect_eq "$(cols 15 7 74)" "Handle: [....................]      What type of loaders can you do?" "form row 15"
for a in "${coder_answers[@]}"; do
  keys -l "$a"
  keys Enter
  sleep 0.15
done
wait_for "Okay, now" 5
expect_eq "$(od -An -tx1 < "$WORK/whole/coder.app")" "$(coder_file | od -An -tx1)" "coder.app byte for byte"
wait_for "Press A Key" 60
# The NUL after the last Enter is no key: the instructions wait for one.
sleep 1
screen | grep -qF "Press A Key" || fail "the instructions did not wait for a key"
keys Space
wait_for "KyX Application Generator v1.2" 10
expect_eq "$(node_status whole 1 20)" 0 "exit status"
wait_for "Connection closed by foreign host." 5
expect_eq "$(log_field whole 2)	$(log_field whole 3)	$(log_field whole 4)	$(log_field whole 5)	$(log_field whole 6)" \
  "node 1	Caller 1	coder	coder.app	done" "sysop's log"
t kill-server

# 0xFF goes through telnet doubled and comes out one byte; a hang-up in the middle of the
# form keeps the answers given and leaves no process behind.
board hangup
telnet_caller hangup
wait_for_menu
keys Down Enter
wait_for "Handle:" 5
sleep 0.3
keys -l $'Zorro\xff'
keys Enter
keys -l "Diego de la"
sleep 0.5
pid=$(node_pid hangup 1)
hung_up=$(python3 -c 'import time; print("%.3f" % time.monotonic())')
t kill-server
expect_eq "$(node_status hangup 1 5)" 129 "exit status after a hang-up"
python3 -c "import sys; sys.exit(0 if float(sys.argv[2]) - float(sys.argv[1]) < 2 else 1)" \
  "$hung_up" "$(cat "$WORK/hangup/node1/ended")" || fail "the door took 2 s or more to end"
expect_gone "$pid"
expect_eq "$(od -An -tx1 < "$WORK/hangup/vga.app")" \
  "$(printf 'Kyx VGA application\r\n\r\nHandle: Zorro\xff\r\n' | od -An -tx1)" "answers kept"
expect_eq "$(log_field hangup 4)	$(log_field hangup 5)	$(log_field hangup 6)" "vga	vga.app	hang-up" "sysop's log"
echo PASS
