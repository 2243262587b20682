# SPDX-License-Identifier: GPL-2.0-or-later
# Shared steps of the end-to-end tests: the real program in a tmux pane of 80 x 25.
# Each test sources this file; KYXAPP names the binary (ctest sets it).
set -euo pipefail
export LC_ALL=C.UTF-8  # the screen is read back as UTF-8 text, character by character
export TERM=${TERM:-xterm-256color}  # tmux wants one, even detached

KYXAPP=${KYXAPP:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/kyxapp}

# built_with KYX_WINDOW|KYX_WEB: whether the program has that component, as ctest tells (a
# program run by hand is taken to have them all).
built_with() { [ "${!1:-ON}" = ON ]; }
WORK=$(mktemp -d /tmp/kyxapp-e2e-XXXXXX)
SESSION="kyx$$"
SOCKET="$WORK/tmux.sock"

servers=0
t() {
  local status=0
  tmux -S "$SOCKET" "$@" || status=$?
  # A killed server may still be shutting down when the next one starts: a server started
  # on its socket then fails. The next server gets a socket of its own.
  [ "$1" != kill-server ] || SOCKET="$WORK/tmux-$((++servers)).sock"
  return $status
}

cleanup() {
  t kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  t capture-pane -p -t "$SESSION" 2>/dev/null >&2 || true
  exit 1
}

# start [columns rows] [env assignments...]: runs the program from a script, which records
# its exit status and the terminal's mode right after it (an interactive shell would repair
# the mode of a program killed by a signal before anyone could look), then waits at the
# pane's shell. RUN_BEFORE and RUN_AFTER, when set, go before and after the program's name
# on the script's command line. A program ended by Ctrl-C ends by SIGINT itself, which would
# end the script too (a shell gives up a script whose command was interrupted): the script
# traps SIGINT and SIGQUIT, as an interactive shell does, to go on and record the status.
start() {
  local cols=${1:-80} rows=${2:-25}
  shift 2 || true
  t -f /dev/null new-session -d -s "$SESSION" -x "$cols" -y "$rows" -c "$WORK" \
    "env TERM=tmux-256color COLORTERM=truecolor LANG=C.UTF-8 LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy $* bash --norc --noprofile"
  t set-option -t "$SESSION" status off
  t set-option -t "$SESSION" remain-on-exit on
  t resize-window -t "$SESSION" -x "$cols" -y "$rows" 2>/dev/null || true
  cat > "$WORK/run.sh" <<EOF
trap : INT QUIT
${RUN_BEFORE:-}'$KYXAPP' ${RUN_AFTER:-}
echo "exit=\$?" > '$WORK/status'
stty -a > '$WORK/stty'
EOF
  t send-keys -t "$SESSION" "PS1='$ '; clear; bash '$WORK/run.sh'" Enter
}

# The program's process in this test's pane: the newest one in the pane's session, so that
# other runs of the same binary on the machine never count.
pid_of_program() { pgrep -n -s "$(t display -p -t "$SESSION" '#{pane_pid}')" -f "^$KYXAPP( |\$)"; }

screen() { t capture-pane -p -t "$SESSION"; }
screen_colours() { t capture-pane -p -e -N -t "$SESSION"; }
row() { screen | sed -n "${1}p"; }
# cols ROW FROM TO: the characters of a screen row from column FROM to column TO.
cols() {
  local line
  line=$(row "$1")
  line=$(printf '%-80s' "$line")
  printf '%s' "${line:$(($2 - 1)):$(($3 - $2 + 1))}"
}

# wait_for TEXT [seconds]: until the screen shows TEXT.
wait_for() {
  local text=$1 limit=${2:-30} i
  for ((i = 0; i < limit * 10; i++)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "waited ${limit}s for: $text"
}

# wait_gone TEXT [seconds]: until the screen no longer shows TEXT.
wait_gone() {
  local text=$1 limit=${2:-30} i
  for ((i = 0; i < limit * 10; i++)); do
    screen | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  fail "waited ${limit}s for this to go: $text"
}

# wait_exit [seconds]: until the program has ended; prints its exit status.
wait_exit() {
  local limit=${1:-30} i
  for ((i = 0; i < limit * 10; i++)); do
    if [ -s "$WORK/status" ] && [ -s "$WORK/stty" ]; then
      sed 's/exit=//' "$WORK/status"
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end within ${limit}s"
}

keys() { t send-keys -t "$SESSION" "$@"; }

# The terminal's mode after the program: line editing and echo back on.
expect_terminal_restored() {
  grep -qE '(^| )icanon( |$)' "$WORK/stty" || fail "icanon not restored"
  grep -qE '(^| )echo( |$)' "$WORK/stty" || fail "echo not restored"
  grep -qE '(^| )icrnl( |$)' "$WORK/stty" || fail "icrnl not restored"
  [ "$(t display -p -t "$SESSION" '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
}

expect_eq() {
  [ "$1" = "$2" ] || fail "${3:-values differ}: got [$1], expected [$2]"
}

# colours ROW FROM [TO]: "r,g,b/r,g,b" (text/background) of those cells, or "mixed".
colours() { screen_colours | python3 "$(dirname "${BASH_SOURCE[0]}")/screen_cells.py" "$@"; }

# The menu comes up after the intro: status bar on row 25, the five items on rows 16-20.
wait_for_menu() { wait_for "[..    EyE am done!     ..]" 20; }
