# SPDX-License-Identifier: GPL-2.0-or-later
# Shared steps of the door's end-to-end tests: a test board (board.py) on a loopback port
# starts the program as its door; the caller is Debian's telnet in a tmux pane of 80 x 25,
# or caller.py where the exact bytes matter.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
E2E=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# board NAME [board options...]: a board whose door is the program, with its sysop log in
# NAME/door.log and any further door options in DOOR_ARGS; waits until it listens.
board() {
  local name=$1
  shift
  mkdir -p "$WORK/$name"
  # shellcheck disable=SC2086
  python3 "$E2E/board.py" --dir "$WORK/$name" --port-file "$WORK/$name/port" "$@" -- \
    "$KYXAPP" "--door={drop}" "--log=$WORK/$name/door.log" ${DOOR_ARGS:-} \
    > "$WORK/$name/board.out" 2>&1 &
  local i
  for ((i = 0; i < 100; i++)); do
    [ -s "$WORK/$name/port" ] && return 0
    sleep 0.1
  done
  fail "board $name did not start listening"
}
port() { cat "$WORK/$1/port"; }

# telnet_caller NAME: Debian's telnet in the tmux pane, calling board NAME.
telnet_caller() {
  t -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 -c "$WORK" \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 telnet 127.0.0.1 $(port "$1"); sleep 600"
  t set-option -t "$SESSION" status off
}

# node_status NAME NODE [seconds]: waits until the door on that node has ended; prints its
# exit status.
node_status() {
  local f="$WORK/$1/node$2/status" limit=${3:-30} i
  for ((i = 0; i < limit * 10; i++)); do
    [ -s "$f" ] && {
      cat "$f"
      return 0
    }
    sleep 0.1
  done
  fail "the door on $1 node $2 did not end within ${limit}s"
}
node_pid() { cat "$WORK/$1/node$2/pid"; }

# A door process is gone: neither running nor a zombie.
expect_gone() {
  ! kill -0 "$1" 2>/dev/null || fail "door process $1 still there"
}

# log_field NAME N: field N (tab-separated) of the last line of board NAME's sysop log.
log_field() { tail -n 1 "$WORK/$1/door.log" | cut -f "$2"; }

# The coder form typed in, as whole_run_test types it (ASCII only: a caller's terminal
# sends code page 437, tmux sends UTF-8), and the file those answers make.
coder_answers=("Pixel Pusher" "Jose Doe" "19" "04" "555-0100" "jane@example.org" "12" "y" "n"
  "y" "y" "None, yet" "Quasar Kid" "Greets to all the groups!")
coder_file() {
  printf 'Kyx CODER application\r\n\r\nHandle: Pixel Pusher\r\nReal name: Jose Doe\r\nAge: 19\r\nYears Coding: 04\r\nPhone: 555-0100\r\nEmail address: jane@example.org\r\nNumber of loaders: 12\r\nText loaders: y\r\nVGA  loaders: n\r\nMods        : y\r\nApps        : y\r\nAffils: None, yet\r\nReferences: Quasar Kid\r\nLast Words: Greets to all the groups!\r\n'
}
# The caller.py steps that choose the coder line and type every answer, each after its
# field's prompt has been drawn.
coder_steps() {
  local a
  printf '%s\n' 'wait:EyE am done!' 'sleep:0.3' 'send:\x1b[B\x1b[B\r' 'wait:What type of loaders can you do?'
  for a in "${coder_answers[@]}"; do printf '%s\n' "send:$a\\r" 'sleep:0.2'; done
}

# sgr_outside FILE: the SGR parameters in FILE that a board's terminal may not know: all
# but 0 (reset), 1 (bold), 5 (blink), 30-37 and 40-47.
sgr_outside() {
  python3 - "$1" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
allowed = {"0", "1", "5"} | {str(n) for n in range(30, 38)} | {str(n) for n in range(40, 48)}
used = {p.decode() for m in re.finditer(rb"\x1b\[([0-9;]*)m", data) for p in m.group(1).split(b";")}
print(" ".join(sorted(used - allowed)))
PY
}
