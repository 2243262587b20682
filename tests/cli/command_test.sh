#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# kyxapp as a command, with no terminal at all: what each command line prints, on which
# stream, and its exit status. Bad usage is told before the terminal is looked at (status 2,
# not the 1 of a missing terminal).
set -euo pipefail
# shellcheck source=tests/cli/lib.sh
source "$(dirname "$0")/lib.sh"
KYXAPP=${KYXAPP:?the program to test}
WORK=$(mktemp -d /tmp/kyxapp-cli-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
mkdir answers
touch plain-file

# args | exit status | first line of stdout | stderr ("" for none); the window's and the web
# page's options are components_test.sh's
while IFS='|' read -r args status out err; do
  args=$(trim "$args") status=$(trim "$status") out=$(trim "$out") err=$(trim "$err")
  set +e
  # shellcheck disable=SC2086  # the arguments are split as a shell splits them
  "$KYXAPP" $args < /dev/null > "$WORK/out" 2> "$WORK/err"
  got=$?
  set -e
  [ "$got" = "$status" ] || fail "kyxapp $args: exit status $got, expected $status"
  [ "$(head -n 1 "$WORK/out")" = "$out" ] || fail "kyxapp $args: stdout [$(head -n 1 "$WORK/out")], expected [$out]"
  [ "$(cat "$WORK/err")" = "$err" ] || fail "kyxapp $args: stderr [$(cat "$WORK/err")], expected [$err]"
done <<'CASES'
--help               | 0 | Usage: kyxapp [OPTION]...  |
-h                   | 0 | Usage: kyxapp [OPTION]...  |
--version            | 0 | kyxapp 1.2                 |
--mute --version     | 0 | kyxapp 1.2                 |
--bogus              | 2 |                            | kyxapp: unknown option '--bogus' (see 'kyxapp --help')
-x                   | 2 |                            | kyxapp: unknown option '-x' (see 'kyxapp --help')
coder                | 2 |                            | kyxapp: unexpected argument 'coder' (see 'kyxapp --help')
--colours=8          | 2 |                            | kyxapp: option '--colours' takes auto, 16, 256 or 24bit, not '8' (see 'kyxapp --help')
--charset=latin1     | 2 |                            | kyxapp: option '--charset' takes auto, utf8 or cp437, not 'latin1' (see 'kyxapp --help')
-C                   | 2 |                            | kyxapp: option '-C' needs a value (see 'kyxapp --help')
-C nowhere           | 2 |                            | kyxapp: cannot use 'nowhere' for the answer file: No such file or directory (see 'kyxapp --help')
--directory=plain-file | 2 |                          | kyxapp: cannot use 'plain-file' for the answer file: Not a directory (see 'kyxapp --help')
-C answers           | 1 |                            | kyxapp: standard input and output must be a terminal
-q --colours=256 --charset=cp437 | 1 |                | kyxapp: standard input and output must be a terminal
CASES

# --version in the GNU form: name and version, then the copyright, the licence by its SPDX
# name, and the absence of warranty, in that order, each line within 80 columns.
"$KYXAPP" --version > "$WORK/version"
line=0
while read -r pattern; do
  line=$((line + 1))
  got=$(sed -n "${line}p" "$WORK/version")
  grep -qE -- "$pattern" <<< "$got" || fail "--version line $line: [$got] does not match [$pattern]"
done <<'LINES'
^kyxapp [0-9]+(\.[0-9]+)+$
^Copyright \(C\) 20[0-9]{2}(-20[0-9]{2})? KyX Application Generator team$
^License GPL-2\.0-or-later: GNU GPL version 2 or later$
^<https://www\.gnu\.org/licenses/old-licenses/gpl-2\.0\.html>\.$
^This is free software: you are free to change and redistribute it\.$
^There is NO WARRANTY, to the extent permitted by law\.$
LINES
[ "$(wc -l < "$WORK/version")" = "$line" ] || fail "--version: $(wc -l < "$WORK/version") lines, expected $line"
awk 'length > 80 { exit 1 }' "$WORK/version" || fail "--version: a line wider than 80 columns"
# A help that cannot be written is no success.
if [ -w /dev/full ]; then
  "$KYXAPP" --help > /dev/full 2> "$WORK/err" && fail "--help into a full disk: status 0"
  grep -q 'write error' "$WORK/err" || fail "--help into a full disk: no error line"
fi
# A relative --log is taken from where kyxapp was started, not from inside -C: a stdio door
# whose caller is gone at once (standard input at its end) logs a hang-up there.
mkdir door
printf '0\r\n0\r\n0\r\nBoard\r\n1\r\nJane Doe\r\nJane\r\n10\r\n45\r\n1\r\n3\r\n' > door/DOOR32.SYS
set +e
"$KYXAPP" --door=door/DOOR32.SYS -C door --log=door/sysop.log < /dev/null > /dev/null 2> "$WORK/err"
got=$?
set -e
[ "$got" = 129 ] || fail "a door whose caller is gone: status $got ($(cat "$WORK/err"))"
[ "$(cut -f 2- door/sysop.log 2> /dev/null)" = $'node 3\tJane\tnone\t-\thang-up' ] ||
  fail "a relative --log beside -C: [$(cat door/sysop.log 2> /dev/null)]"
[ "$(ls -A "$WORK/answers")" = "" ] || fail "answers/ is not empty"

finish
