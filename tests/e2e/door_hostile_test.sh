#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What a hostile caller or a careless board can do to a node, and how the door holds: a flood
# of type-ahead with the door's memory flat; FIFOs, devices and descriptors that are no
# socket refused at once; idle limits out of range refused; the idle clock stopped while the
# show holds the screen; a caller with no time left told so; a half-closed connection given
# the way back; C1 bytes kept out of the sysop's log; a door's files for the sysop alone.
source "$(dirname "$0")/door_lib.sh"

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
# drop32 FILE COMM HANDLE: a DOOR32.SYS for a caller on that comm type and handle.
drop32() { printf '%s\r\n' "$2" "$3" 115200 "Test BBS" 1 "Jane Doe" "Jane" 100 60 1 1 > "$1"; }
# refused WHAT EXPECTED-IN-STDERR COMMAND...: the door ends at once with status 2 and one line
# on stderr that says why.
refused() {
  local what=$1 why=$2 status
  shift 2
  set +e
  timeout 10 "$@" > "$WORK/refused.out" 2> "$WORK/refused.err"
  status=$?
  set -e
  expect_eq "$status" 2 "$what: exit status"
  expect_eq "$(wc -l < "$WORK/refused.err")" 1 "$what: one line on stderr"
  grep -qF -- "$why" "$WORK/refused.err" || fail "$what: stderr says $(cat "$WORK/refused.err")"
}

# A flood of type-ahead during the intro: the PC's 15 keys are kept, the rest is left to
# TCP, and the door's memory stays where it was.
board flood
python3 "$E2E/caller.py" "$(port flood)" "$WORK/flood/got" 'wait:ATZ' 'sleep:1' 'flood:50:8' \
  'read:1' 'sleep:5' &
flooder=$!
for _ in $(seq 100); do grep -qaF ATZ "$WORK/flood/got" 2>/dev/null && break; sleep 0.1; done
pid=$(node_pid flood 1)
before=$(rss_kb "$pid")
most=$before
while [ ! -s "$WORK/flood/got.flood" ] && kill -0 "$pid" 2>/dev/null; do
  now=$(rss_kb "$pid" || echo 0)
  [ "${now:-0}" -gt "$most" ] && most=$now
  sleep 0.2
done
echo "flood: the door took $(cat "$WORK/flood/got.flood") bytes; memory ${before} kB, at most ${most} kB"
[ $((most - before)) -le 4096 ] || fail "the door's memory grew by $((most - before)) kB under a flood"
wait "$flooder" || fail "the flooding caller's script did not run through"
# The board, losing the caller, tells the door so: it is not held up by the keys held back.
kill -HUP "$pid"
expect_eq "$(node_status flood 1 10)" 129 "flood: the door ends at the board's hang-up"

# FIFOs and devices: never waited on, refused with the reason in words.
mkdir -p "$WORK/files" && cd "$WORK/files"
drop32 ok.sys 0 0
mkfifo fifo.log DOOR32.SYS
refused "a FIFO for the log" "for the log: it is a FIFO, not a regular file" \
  "$KYXAPP" --door=ok.sys --log=fifo.log < /dev/null
refused "a device for the log" "for the log: it is a character device" \
  "$KYXAPP" --door=ok.sys --log=/dev/null < /dev/null
refused "a FIFO for the drop file" "it is a FIFO, not a regular file" \
  "$KYXAPP" --door=DOOR32.SYS < /dev/null
refused "a directory for the drop file" "it is a directory, not a regular file" \
  "$KYXAPP" --door=. < /dev/null

# Line 2 of a telnet drop file must name a socket: a regular file open for reading and
# writing keeps its contents, and a pipe or the board's own descriptors are no caller.
printf 'keep' > answers.txt
drop32 file.sys 2 7
refused "a regular file as the socket" "line 2 names descriptor 7, which is not a socket" \
  "$KYXAPP" --door=file.sys 7<> answers.txt
expect_eq "$(cat answers.txt)" keep "the file named as the socket is untouched"
drop32 stdin.sys 2 0
refused "a pipe as the socket" "which is not a socket" sh -c "echo | '$KYXAPP' --door=stdin.sys"
drop32 stdout.sys 2 1
refused "standard output as the socket" "which is not a socket" \
  sh -c "'$KYXAPP' --door=stdout.sys > out.txt < /dev/null"
expect_eq "$(wc -c < out.txt)" 0 "nothing written to the file on standard output"

# Idle limits out of range are usage errors, not runs that end at once.
for idle in 1e300 1e13 1e-300; do
  refused "--idle=$idle" "option '--idle' takes 0 or a number of minutes from 0.05 to 1440" \
    "$KYXAPP" --door=ok.sys --idle=$idle < /dev/null
done
cd "$WORK"

# A caller with no time left: one plain line, nothing drawn; the log says why.
board notime --minutes 0 --negotiate 0
python3 "$E2E/caller.py" "$(port notime)" "$WORK/notime/got" drain
expect_eq "$(node_status notime 1 10)" 129 "no time left: exit status"
expect_eq "$(od -An -c "$WORK/notime/got" | tr -s ' ')" "$(printf 'Your time is up.\r\n' | od -An -c | tr -s ' ')" "no time left: the caller is told"
expect_eq "$(log_field notime 6)" time "no time left: sysop's log"

# A caller who shuts his side for writing can still read: he gets the last screen and his
# terminal back, as at any other end.
board half
python3 "$E2E/caller.py" "$(port half)" "$WORK/half/got" 'wait:EyE am done!' shut drain
expect_eq "$(node_status half 1 10)" 129 "half-close: exit status"
tail -c 64 "$WORK/half/got" | grep -qaF $'\e[0m' || fail "half-close: colours not reset"
tail -c 64 "$WORK/half/got" | grep -qaF $'\e[?25h' || fail "half-close: cursor not shown"
tail -c 64 "$WORK/half/got" | grep -qaF $'\e[=255l' || fail "half-close: doorway mode left on"
expect_eq "$(log_field half 6)" hang-up "half-close: sysop's log"

# The idle clock counts only the wait for a key: a whole form and the 39 s sweep of the
# instructions under an idle limit of 18 s, then no key at the spinner. C1 bytes in the
# handle, raw and as UTF-8, reach the log as '?'; the door's files are the sysop's alone.
DOOR_ARGS=--idle=0.3 board sweep --handle $'\x9bEvil\xc2\x9b Caller'
mapfile -t steps < <(coder_steps)
python3 "$E2E/caller.py" "$(port sweep)" "$WORK/sweep/got" "${steps[@]}" 'wait:Press A Key' drain ||
  fail "the run ended before the instructions had swept in"
expect_eq "$(node_status sweep 1 60)" 129 "idle at the spinner: exit status"
expect_eq "$(log_field sweep 6)" idle "idle at the spinner: sysop's log"
expect_eq "$(log_field sweep 3)" "?Evil? Caller" "C1 bytes in the handle"
expect_eq "$(od -An -tx1 < "$WORK/sweep/coder.app")" "$(coder_file | od -An -tx1)" "coder.app"
expect_eq "$(stat -c %a "$WORK/sweep/coder.app") $(stat -c %a "$WORK/sweep/door.log")" "600 600" \
  "modes of the door's answer file and log"
echo PASS
