#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The optional components, the window and the web page, as the command shows them: a kyxapp
# built without one refuses every option of it (status 2, one line on stderr, before any
# other reading of the command line), one built with it takes them; --help says which it
# has and lists the options of those alone; and the program links no library that only a
# component it lacks would need. KYX_WINDOW and KYX_WEB (ON or OFF) say what was built.
set -euo pipefail
# shellcheck source=tests/cli/lib.sh
source "$(dirname "$0")/lib.sh"
KYXAPP=${KYXAPP:?the program to test}
KYX_WINDOW=${KYX_WINDOW:?ON or OFF, as the program was built}
KYX_WEB=${KYX_WEB:?ON or OFF, as the program was built}
WORK=$(mktemp -d /tmp/kyxapp-cli-components-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# Each option of a component, or a way of writing it: refused where the component was left
# out, whatever follows it; where it was built, read as any option is (--version ends the
# reading, and prints the version).
# component | arguments | exit status where built | stderr there ("" for none)
while IFS='|' read -r component args status err; do
  component=$(trim "$component") args=$(trim "$args") status=$(trim "$status") err=$(trim "$err")
  [ -n "$component" ] || continue
  case $component in
    KYX_WINDOW) name="the window" ;;
    KYX_WEB) name="the web page" ;;
  esac
  out=
  [ "$status" != 0 ] || out="kyxapp 1.2"
  if [ "${!component}" = OFF ]; then
    status=2 out= err="kyxapp: this kyxapp was built without $name (see 'kyxapp --help')"
  fi
  set +e
  # shellcheck disable=SC2086  # the arguments are split as a shell splits them
  "$KYXAPP" $args < /dev/null > "$WORK/out" 2> "$WORK/err"
  got=$?
  set -e
  [ "$got" = "$status" ] || fail "kyxapp $args: exit status $got, expected $status"
  [ "$(head -n 1 "$WORK/out")" = "$out" ] || fail "kyxapp $args: stdout [$(head -n 1 "$WORK/out")], expected [$out]"
  [ "$(cat "$WORK/err")" = "$err" ] || fail "kyxapp $args: stderr [$(cat "$WORK/err")], expected [$err]"
done <<'CASES'
KYX_WINDOW | --window --version    | 0 |
KYX_WINDOW | -w --version          | 0 |
KYX_WINDOW | -qw --version         | 0 |
KYX_WINDOW | --win --version       | 0 |
KYX_WINDOW | --scale=2 --version   | 0 |
KYX_WINDOW | --aspect --version    | 0 |
KYX_WINDOW | --scale=2             | 2 | kyxapp: option '--scale' is for the window: add --window (see 'kyxapp --help')
KYX_WINDOW | -w --scale=99         | 2 | kyxapp: option '--scale' takes a whole number from 1 to 16, not '99' (see 'kyxapp --help')
KYX_WINDOW | -w --scale            | 2 | kyxapp: option '--scale' needs a value (see 'kyxapp --help')
KYX_WINDOW | --window=yes          | 2 | kyxapp: option '--window' takes no value (see 'kyxapp --help')
KYX_WINDOW | --door=DOOR32.SYS -w  | 2 | kyxapp: a door's caller cannot be shown in a window (see 'kyxapp --help')
KYX_WEB    | --serve=8080 --version             | 0 |
KYX_WEB    | --ser=[::1]:8080 --version         | 0 |
KYX_WEB    | --max-sessions=3 --version         | 0 |
KYX_WEB    | --allow-origin=https://other.example --version | 0 |
KYX_WEB    | --trust-proxy --version            | 0 |
KYX_WEB    | --serve                            | 2 | kyxapp: option '--serve' needs a value (see 'kyxapp --help')
KYX_WEB    | --max-sessions=3                   | 2 | kyxapp: options '--max-sessions', '--allow-origin' and '--trust-proxy' are for the web page: add --serve (see 'kyxapp --help')
CASES

# --help: one line on what was built, and the options of what was built alone.
help=$("$KYXAPP" --help)
# KYX_WINDOW KYX_WEB | the line
while IFS='|' read -r built line; do
  [ "$(trim "$built")" = "$KYX_WINDOW $KYX_WEB" ] || continue
  line=$(trim "$line")
  grep -qxF -- "$line" <<< "$help" || fail "--help does not say [$line]"
done <<'LINES'
ON ON   | This kyxapp was built with the window and the web page.
ON OFF  | This kyxapp was built with the window, without the web page.
OFF ON  | This kyxapp was built with the web page, without the window.
OFF OFF | This kyxapp was built without the window or the web page.
LINES
for option in KYX_WINDOW:--window KYX_WINDOW:--scale KYX_WINDOW:--aspect KYX_WEB:--serve \
  KYX_WEB:--max-sessions KYX_WEB:--allow-origin KYX_WEB:--trust-proxy; do
  component=${option%%:*} option=${option#*:}
  if grep -qF -- "$option" <<< "$help"; then
    [ "${!component}" = ON ] || fail "--help names $option, of a component not built"
  else
    [ "${!component}" = OFF ] || fail "--help does not name $option"
  fi
done

# What the program itself links (not what its libraries do: Debian's SDL2 links Xlib for its
# own video drivers): Xlib for the window alone, zlib for the web page's stream alone (the
# VGA's font is read at build time).
needed=$(readelf -d "$KYXAPP" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p')
[ -n "$needed" ] || fail "readelf names no library the program needs"
[ "$KYX_WINDOW" = ON ] || ! grep -q '^libX11\.' <<< "$needed" || fail "built without the window, it links Xlib"
[ "$KYX_WEB" = ON ] || ! grep -q '^libz\.' <<< "$needed" || fail "built without the web page, it links zlib"

finish
