#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window's edges: refused clearly without a display; closing the window is a hang-up
# that keeps every answer given; SIGTERM ends the run as in the terminal.
source "$(dirname "$0")/window_lib.sh"

# No display at all: one line on stderr, status 1, nothing on stdout.
status=0
(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= SDL_AUDIODRIVER=dummy \
  "$KYXAPP" --window > "$WORK/out" 2> "$WORK/err") || status=$?
expect_eq "$status" 1 "status without a display"
expect_eq "$(wc -l < "$WORK/err")" 1 "one line on stderr"
grep -q "display" "$WORK/err" || fail "the line does not name the display: $(cat "$WORK/err")"
expect_eq "$(wc -c < "$WORK/out")" 0 "nothing on stdout"

start_display

# Closing the window in the middle of a form: status 129, the answers so far in the file.
start_window --scale=1
wait_text "[..    EyE am done!     ..]" 20
wkeys Return
wait_text "Handle:" 5
wtype "Lineart"
wkeys Return
wtype "Ann Sí"
wkeys Return
sleep 0.5
close_window
expect_eq "$(wait_status 10)" 129 "status after the window is closed"
expected=$(printf 'Kyx ANSI application\r\n\r\nHandle: Lineart\r\nReal name: Ann S\xa1\r\n' | od -An -tx1)
expect_eq "$(od -An -tx1 < "$WORK/ansi.app")" "$expected" "ansi.app keeps the answers given"

# SIGTERM at the menu: 128 + 15.
start_window --scale=1
wait_text "[..    EyE am done!     ..]" 20
kill -TERM "$(xdotool getwindowpid "$WINDOW")"
expect_eq "$(wait_status 10)" 143 "status after SIGTERM"
echo PASS
