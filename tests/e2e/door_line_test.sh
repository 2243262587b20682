#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A door caller on a slow line (his rate in the drop file, a modem's receive buffer): the
# farewell's fade shows only the steps his line can bring in time, never late ones, and his
# screen ends as every caller's does.
source "$(dirname "$0")/door_lib.sh"

# call BAUD: a caller at BAUD picks the last menu item; his figures and screen in $WORK/BAUD.
call() {
  board "line$1" --baud "$1"
  python3 "$E2E/throttled_caller.py" "$(port "line$1")" "$1" "$WORK/line$1/got" \
    > "$WORK/line$1/figures" || fail "the caller at $1 baud: $(cat "$WORK/line$1/figures")"
  node_status "line$1" 1 60 > /dev/null
}
# figure BAUD NAME: one of the caller's figures.
figure() { awk -v n="$2" '{ for (i = 1; i < NF; i += 2) if ($i == n) print $(i + 1) }' "$WORK/line$1/figures"; }

# At 9,600 baud a step of the fade (a whole screen recoloured) takes two seconds on the line:
# none goes out, and the clear and the title come straight after the menu.
call 9600
[ "$(figure 9600 bytes)" -lt 200 ] || fail "9600 baud: $(figure 9600 bytes) bytes of fade steps"

# At 57,600 the first step takes a third of a second: some steps show.
call 57600
[ "$(figure 57600 bytes)" -gt 1500 ] || fail "57600 baud: only $(figure 57600 bytes) bytes of fade"

# Both end on the farewell's last screen: the title and the credit on an empty screen.
for baud in 9600 57600; do
  screen=$WORK/line$baud/got.screen
  expect_eq "$(sed -n 1p "$screen" | sed 's/ *$//')" "KyX Application Generator v1.2" "$baud baud: title"
  [[ $(sed -n 2p "$screen" | sed 's/ *$//') == "By "*" [KyX SS]" ]] || fail "$baud baud: credit line"
  [ -z "$(sed -n '3,25p' "$screen" | tr -d ' \n')" ] || fail "$baud baud: the rest of the screen is not empty"
done
echo PASS
