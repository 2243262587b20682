# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the window's benchmarks: a work directory and a virtual X display (Xvfb) of
# their own, both gone when the script ends, as is the program it last started (APP_PID).
# Sourced; sets WORK, XVFB_PID and DISPLAY.
WORK=$(mktemp -d /tmp/kyxapp-bench-XXXXXX)
XVFB_PID=
APP_PID=
finish() {
  [ -z "$APP_PID" ] || kill "$APP_PID" 2>/dev/null || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$WORK/display" 2> /dev/null &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$WORK/display")"
