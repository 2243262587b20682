#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What a caller's terminal receives, byte for byte: code page 437 and the board's 16 colours,
# 0xFF doubled, the terminal given back at the end; the same through a stdio door, whose
# stderr is the caller's socket too; and the callers the door refuses.
source "$(dirname "$0")/door_lib.sh"

mapfile -t steps < <(coder_steps)
steps[4]=$'send:Pixel Pusher\\xff\\xff\\r'  # 0xFF, as telnet sends it
whole_run() {  # NAME: a whole coder application through board NAME
  python3 "$E2E/caller.py" "$(port "$1")" "$WORK/$1/got" "${steps[@]}" 'wait:Press A Key' \
    'sleep:0.5' 'send: ' drain || fail "$1: the caller's script did not run through"
  expect_eq "$(node_status "$1" 1 20)" 0 "$1: exit status"
  expect_eq "$(sed -n 3p "$WORK/$1/coder.app" | od -An -tx1)" \
    "$(printf 'Handle: Pixel Pusher\xff\r\n' | od -An -tx1)" "$1: 0xFF typed, one 0xFF stored"
  expect_eq "$(sed 1,3d "$WORK/$1/coder.app" | od -An -tx1)" "$(coder_file | sed 1,3d | od -An -tx1)" "$1: the other answers"
}
# has NAME BYTES WHAT / lacks NAME BYTES WHAT: what the caller of board NAME received.
has() { grep -qaF -- "$2" "$WORK/$1/got" || fail "$1: no $3"; }
lacks() { ! grep -qaF -- "$2" "$WORK/$1/got" || fail "$1: $3"; }

board telnet
whole_run telnet
got=$WORK/telnet/got
has telnet $'\e[0;1;33;44mKyX Application Generator' "status bar in bold yellow on blue"
has telnet $'Pixel Pusher\xff\xff' "0xFF echoed, doubled on the wire"
has telnet $'\xdb' "raw code page 437 blocks"
lacks telnet $'\xe2\x96' "UTF-8 sent to a code page 437 terminal"
expect_eq "$(sgr_outside "$got")" "" "telnet: colours a board's terminal may not know"
tail -c 32 "$got" | grep -qaF $'\e[0m' || fail "colours not reset at the end"
tail -c 32 "$got" | grep -qaF $'\e[?25h' || fail "cursor not shown at the end"
echo "a whole door run sent $(stat -c %s "$got") bytes"

# A stdio door: the socket is stdin, stdout and stderr; comm type 0 has no telnet framing,
# so 0xFF is one byte each way, and nothing but the screen reaches the caller.
steps[4]=$'send:Pixel Pusher\\xff\\r'
board stdio --comm 0 --stderr-to-caller
whole_run stdio
has stdio $'Pixel Pusher\xff' "0xFF echoed"
lacks stdio $'\xff\xff' "0xFF doubled without telnet"
lacks stdio 'kyxapp' "a message on the caller's screen"
has stdio $'\e[0;1;33;44mKyX Application Generator' "status bar in bold yellow on blue"
expect_eq "$(sgr_outside "$WORK/stdio/got")" "" "stdio: colours a board's terminal may not know"

# Refusals: one line on stderr, status 2, nothing shown; a caller the door can reach is told.
board ascii --emulation 0 --negotiate 0
python3 "$E2E/caller.py" "$(port ascii)" "$WORK/ascii/got" drain
expect_eq "$(node_status ascii 1 5)" 2 "ASCII caller: exit status"
# Asked where its cursor is first: a terminal that does not answer is no ANSI one.
expect_eq "$(cat "$WORK/ascii/got")" $'\e[6nThis door needs an ANSI terminal\r' "ASCII caller: told"
expect_eq "$(wc -l < "$WORK/ascii/node1/stderr")" 1 "ASCII caller: one line on stderr"
board serial --comm 1 --negotiate 0
python3 "$E2E/caller.py" "$(port serial)" "$WORK/serial/got" drain
expect_eq "$(node_status serial 1 5)" 2 "serial: exit status"
expect_eq "$(wc -c < "$WORK/serial/got")" 0 "serial: nothing sent"
grep -q serial "$WORK/serial/node1/stderr" || fail "serial: the reason on stderr"
for drop in missing short; do
  [ $drop = short ] && printf '2\r\n5\r\n' > "$WORK/short.sys"
  set +e
  "$KYXAPP" --door="$WORK/$drop.sys" < /dev/null > "$WORK/out" 2> "$WORK/err"
  status=$?
  set -e
  expect_eq "$status" 2 "$drop drop file: exit status"
  expect_eq "$(wc -c < "$WORK/out")" 0 "$drop drop file: nothing on stdout"
  expect_eq "$(wc -l < "$WORK/err")" 1 "$drop drop file: one line on stderr"
done
echo PASS
