#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The door's menu as a BBS terminal draws it, which wraps the moment a row's last column is
# written: Debian's ansilove, a renderer of the art scene, draws the door's bytes as 80 x 25
# cells, and those cells show the colours of the window's picture of the same menu.
source "$(dirname "$0")/window_lib.sh"
export E2E=$HERE

mkdir -p "$WORK/board"
python3 "$E2E/board.py" --dir "$WORK/board" --port-file "$WORK/board/port" -- \
  "$KYXAPP" "--door={drop}" > "$WORK/board/board.out" 2>&1 &
for _ in $(seq 100); do [ -s "$WORK/board/port" ] && break; sleep 0.1; done
python3 "$E2E/caller.py" "$(cat "$WORK/board/port")" "$WORK/got" 'wait:EyE am done!' 'read:0.5' \
  hangup || fail "the menu did not come"
# The bytes as the caller's terminal takes them: the telnet commands out, 0xFF once.
python3 - "$WORK/got" "$WORK/menu.ans" <<'PY'
import sys
sys.path.insert(0, sys.argv[0] and __import__("os").environ["E2E"])
from caller import untelnet
open(sys.argv[2], "wb").write(untelnet(open(sys.argv[1], "rb").read(), ["data"]))
PY
ansilove -o "$WORK/menu.png" "$WORK/menu.ans" > "$WORK/ansilove.out" 2>&1 ||
  fail "ansilove: $(cat "$WORK/ansilove.out")"

start_display
start_window --mute
wait_text "EyE am done!" 30
sleep 0.5
shot "$WORK/menu.xwd"
keep_shot "$WORK/menu.xwd" door-wrap-window
python3 "$E2E/ansilove_cells.py" "$WORK/menu.png" "$WORK/menu.xwd" || fail "ansilove's menu differs from the window's"
echo PASS
