#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The drop files that boards which talk over standard input and output write, DOOR.SYS and
# DORINFO1.DEF: a whole coder application through each, the file exact and the log line
# right, a typo erased with a doorway key (NUL and the scan code of Left), doorway mode on
# with the first screen and off at the end. Then a caller whose board says ASCII but whose
# terminal answers as an ANSI one: he is served.
source "$(dirname "$0")/door_lib.sh"

mapfile -t steps < <(coder_steps)
steps[4]='send:Pixel Pushex\x00Kr\r'  # Left in doorway mode erases the x
for format in door.sys dorinfo; do
  board "$format" --comm 0 --format "$format" --handle "Jane Doe"
  python3 "$E2E/caller.py" "$(port "$format")" "$WORK/$format/got" "${steps[@]}" \
    'wait:Press A Key' 'sleep:0.5' 'send: ' drain || fail "$format: the caller's script did not run through"
  expect_eq "$(node_status "$format" 1 20)" 0 "$format: exit status"
  expect_eq "$(od -An -tx1 < "$WORK/$format/coder.app")" "$(coder_file | od -An -tx1)" "$format: coder.app"
  expect_eq "$(cut -f 2- "$WORK/$format/door.log")" "node 1	Jane Doe	coder	coder.app	done" "$format: sysop's log"
  grep -qaF $'\e[=255h' "$WORK/$format/got" || fail "$format: doorway mode not turned on"
  tail -c 64 "$WORK/$format/got" | grep -qaF $'\e[=255l' || fail "$format: doorway mode left on"
done
ls "$WORK/dorinfo/node1/DORINFO1.DEF" > /dev/null

# The board says ASCII; the terminal answers the cursor position request.
board answers --emulation 0 --negotiate 0
python3 "$E2E/caller.py" "$(port answers)" "$WORK/answers/got" 'expect:\x1b[6n' 'send:\x1b[1;1R' \
  'wait:EyE am done!' 'sleep:0.3' 'send:\x1b[A\r' drain || fail "an ANSI terminal on an ASCII line was not served"
expect_eq "$(node_status answers 1 20)" 0 "ASCII line, ANSI terminal: exit status"
echo PASS
