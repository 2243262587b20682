#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window's edges: refused clearly without a display; closing the window is a hang-up
# that keeps every answer given; SIGTERM ends the run as in the terminal; the last screen
# stays until the window is closed (status 0) or a signal comes.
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

# The farewell's last screen stays until the window is closed, which is then no hang-up: the
# run was done, status 0. A signal still ends the run while it stays.
for end in close TERM; do
  start_window --scale=1
  wait_text "[..    EyE am done!     ..]" 20
  wkeys Up Return
  wait_text "By Dark Phosphor Wraith [KyX SS]" 20
  sleep 0.5
  [ ! -s "$WORK/status" ] || fail "the window closed at the end of the farewell"
  if [ "$end" = close ]; then
    close_window
    expect_eq "$(wait_status 10)" 0 "status after the last screen's window is closed"
  else
    kill -TERM "$(xdotool getwindowpid "$WINDOW")"
    expect_eq "$(wait_status 10)" 143 "status after SIGTERM on the last screen"
  fi
done
echo PASS
