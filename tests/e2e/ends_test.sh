#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every way a run ends, in the terminal, in a door and in the window: the status, how the
# process ended (by the signal that ended the run, so that a shell or make sees the
# interrupt, or by its own exit), the terminal or the caller's connection given back, and
# the sysop's log line written only after the caller has his connection back.
source "$(dirname "$0")/door_lib.sh"
source "$E2E/window_lib.sh"

how() { cat "$1" 2>/dev/null || echo "not ended"; }

# ---- The terminal --------------------------------------------------------------------------
# name | how it is ended | status | how the process ended
terminal_cases='
farewell  | menu-done | 0   | exit 0
Ctrl-C    | C-c       | 130 | signal 2
SIGTERM   | TERM      | 143 | signal 15
SIGHUP    | HUP       | 129 | signal 1
SIGQUIT   | QUIT      | 131 | signal 3
'
while IFS='|' read -r name end want ended; do
  name=$(xargs <<< "$name")
  [ -n "$name" ] || continue
  end=$(xargs <<< "$end") want=$(xargs <<< "$want") ended=$(xargs <<< "$ended")
  rm -f "$WORK/status" "$WORK/stty" "$WORK/how"
  RUN_BEFORE="python3 '$E2E/ended.py' '$WORK/how' " start 80 25
  wait_for_menu
  case $end in
    menu-done) keys Up Enter ;;
    C-c) keys C-c ;;
    *) kill "-$end" "$(pid_of_program)" ;;
  esac
  expect_eq "$(wait_exit 20)" "$want" "terminal, $name: status"
  expect_eq "$(how "$WORK/how")" "$ended" "terminal, $name: how the process ended"
  expect_terminal_restored
  t kill-server
done <<< "$terminal_cases"

# ---- The door -------------------------------------------------------------------------------
# name | door options | the caller's steps once the menu shows, or a signal for the door |
# status | how the process ended | log
door_cases='
done    |             | send:\x1b[A\r drain | 0   | exit 0    | done
hang-up |             | hangup              | 129 | exit 129  | hang-up
idle    | --idle=0.05 | drain               | 129 | exit 129  | idle
SIGTERM |             | TERM                | 143 | signal 15 | signal SIGTERM
SIGHUP  |             | HUP                 | 129 | signal 1  | hang-up
'
while IFS='|' read -r name opts steps want ended logged; do
  name=$(xargs <<< "$name")
  [ -n "$name" ] || continue
  opts=$(xargs <<< "$opts") want=$(xargs <<< "$want") ended=$(xargs <<< "$ended")
  logged=$(xargs <<< "$logged")
  read -ra steps <<< "$steps"
  DOOR_ARGS=$opts board "$name"
  if [[ ${steps[0]} =~ ^[A-Z]+$ ]]; then
    # The board ends the door with a signal while the caller waits at the menu.
    python3 "$E2E/caller.py" "$(port "$name")" "$WORK/$name/got" 'wait:EyE am done!' drain &
    for ((i = 0; i < 200; i++)); do
      grep -qF "EyE am done!" "$WORK/$name/got.screen" 2>/dev/null && break
      sleep 0.1
    done
    kill "-${steps[0]}" "$(node_pid "$name" 1)"
    wait $! || true
  else
    python3 "$E2E/caller.py" "$(port "$name")" "$WORK/$name/got" 'wait:EyE am done!' \
      'sleep:0.3' "${steps[@]}" || true
  fi
  expect_eq "$(node_status "$name" 1 30)" "$want" "door, $name: status"
  expect_eq "$(how "$WORK/$name/node1/how")" "$ended" "door, $name: how the process ended"
  expect_eq "$(log_field "$name" 6)" "$logged" "door, $name: the sysop's log"
  if [ "$name" != hang-up ]; then
    tail -c 64 "$WORK/$name/got" | grep -qF $'\e[0m' || fail "door, $name: colours not reset"
    tail -c 64 "$WORK/$name/got" | grep -qF $'\e[?25h' || fail "door, $name: cursor not shown"
  fi
done <<< "$door_cases"

# The log line comes after the caller has his terminal back: the door's system calls, in
# their order, send the colours' reset and the cursor before the log is opened. (A log that
# could hold the door up, such as a FIFO, is refused before the caller is served.)
mkdir -p "$WORK/order"
python3 "$E2E/board.py" --dir "$WORK/order" --port-file "$WORK/order/port" -- \
  strace -f -qq -s 256 -e trace=openat,write,sendto -o "$WORK/order/trace" \
  "$KYXAPP" "--door={drop}" "--log=$WORK/order.log" > "$WORK/order/board.out" 2>&1 &
for ((i = 0; i < 100; i++)); do [ -s "$WORK/order/port" ] && break; sleep 0.1; done
python3 "$E2E/caller.py" "$(port order)" "$WORK/order/got" 'wait:EyE am done!' 'sleep:0.3' \
  'send:\x1b[A\r' 'wait:By Dark Phosphor Wraith' 'read:2' || fail "the door run did not finish"
expect_eq "$(node_status order 1 20)" 0 "the door's status, traced"
python3 - "$WORK/order/trace" "$WORK/order.log" <<'PY' || fail "the log was opened before the caller's terminal was given back"
import sys
lines = open(sys.argv[1], encoding="latin-1").read().splitlines()
given_back = [i for i, l in enumerate(lines) if "\\33[?25h" in l and ("write(" in l or "sendto(" in l)]
log_opened = [i for i, l in enumerate(lines) if "openat(" in l and sys.argv[2] in l]
print("cursor shown at trace line", given_back[-1:], "; log opened at", log_opened)
sys.exit(0 if given_back and log_opened and given_back[-1] < log_opened[0] else 1)
PY
expect_eq "$(cut -f 6 "$WORK/order.log")" done "the log line"

# ---- The window -----------------------------------------------------------------------------
if ! built_with KYX_WINDOW; then
  echo "PASS (the window is not built: its ends are not looked at)"
  exit 0
fi
start_display
printf '#!/bin/sh\nexec python3 %q %q %q "$@"\n' "$E2E/ended.py" "$WORK/how" "$KYXAPP" > "$WORK/kyx-ended"
chmod +x "$WORK/kyx-ended"
real_kyxapp=$KYXAPP
KYXAPP=$WORK/kyx-ended
# name | how it is ended | status | how the process ended
window_cases='
close   | close | 129 | exit 129
SIGTERM | TERM  | 143 | signal 15
SIGINT  | INT   | 130 | signal 2
display | gone  | 129 | exit 129
'
while IFS='|' read -r name end want ended; do
  name=$(xargs <<< "$name")
  [ -n "$name" ] || continue
  end=$(xargs <<< "$end") want=$(xargs <<< "$want") ended=$(xargs <<< "$ended")
  rm -f "$WORK/how"
  start_window --scale=1
  wait_text "[..    EyE am done!     ..]" 20
  case $end in
    close) close_window ;;
    gone) kill "$XVFB_PID" ;;  # the display goes away while the menu waits for a key
    *) kill "-$end" "$(xdotool getwindowpid "$WINDOW")" ;;
  esac
  expect_eq "$(wait_status 10)" "$want" "window, $name: status"
  expect_eq "$(how "$WORK/how")" "$ended" "window, $name: how the process ended"
done <<< "$window_cases"
KYXAPP=$real_kyxapp
echo PASS
