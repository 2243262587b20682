#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A door caller on a slow line (a modem's receive buffer; his rate in the drop file, or more
# than his line carries, as boards often write): the farewell's fade shows only the steps his
# line can bring in time, never late ones, and his screen ends as every caller's does.
source "$(dirname "$0")/door_lib.sh"

# call LINE [TOLD]: a caller on a LINE-baud line, whose board writes TOLD (LINE unless given)
# in the drop file, picks the last menu item; his figures and screen in $WORK/lineLINE-TOLD.
call() {
  local name=line$1-${2:-$1}
  board "$name" --baud "${2:-$1}"
  python3 "$E2E/throttled_caller.py" "$(port "$name")" "$1" "$WORK/$name/got" \
    > "$WORK/$name/figures" || fail "the caller on $name: $(cat "$WORK/$name/figures")"
  node_status "$name" 1 60 > /dev/null
}
# figure NAME FIGURE: one of that caller's figures.
figure() { awk -v n="$2" '{ for (i = 1; i < NF; i += 2) if ($i == n) print $(i + 1) }' "$WORK/$1/figures"; }

# At 9,600 baud a step of the fade (a whole screen recoloured) takes two seconds on the line:
# none goes out, and the clear and the title come straight after the menu.
call 9600
[ "$(figure line9600-9600 bytes)" -lt 200 ] ||
  fail "9600 baud: $(figure line9600-9600 bytes) bytes of fade steps"

# At 57,600 the first step takes a third of a second: some steps show.
call 57600
[ "$(figure line57600-57600 bytes)" -gt 1500 ] ||
  fail "57600 baud: only $(figure line57600-57600 bytes) bytes of fade"

# A 9,600 line whose board writes 57,600: the door has measured the line by the farewell, and
# its fade goes as at 9,600, with fewer steps than a true 57,600 line shows.
call 9600 57600
[ "$(figure line9600-57600 bytes)" -lt 200 ] ||
  fail "9600 baud told 57600: $(figure line9600-57600 bytes) bytes of fade steps"
[ "$(figure line9600-57600 steps)" -lt "$(figure line57600-57600 steps)" ] ||
  fail "9600 baud told 57600: $(figure line9600-57600 steps) fade steps, as many as at 57600"

# All end on the farewell's last screen: the title and the credit on an empty screen.
for name in line9600-9600 line57600-57600 line9600-57600; do
  screen=$WORK/$name/got.screen
  expect_eq "$(sed -n 1p "$screen" | sed 's/ *$//')" "KyX Application Generator v1.2" "$name: title"
  [[ $(sed -n 2p "$screen" | sed 's/ *$//') == "By "*" [KyX SS]" ]] || fail "$name: credit line"
  [ -z "$(sed -n '3,25p' "$screen" | tr -d ' \n')" ] || fail "$name: the rest of the screen is not empty"
done
echo PASS
