#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A whole run in the window, as an applicant makes it: the menu and the status bar in their
# colours, the coder form filled in by keys (UTF-8 typed, code page 437 stored) and its file
# byte for byte, the instructions, a key, the fade as palette frames over the unchanged
# screen, the farewell's lines kept on the last screen until a key, status 0. KYX_SHOTS=DIR keeps PNGs of the menu, the form and
# mid-fade there.
source "$(dirname "$0")/window_lib.sh"

start_display
start_window --scale=1
wait_text "[..    EyE am done!     ..]" 20
shot "$WORK/menu.xwd"
keep_shot "$WORK/menu.xwd" menu
expect_eq "$(window_row 16 "$WORK/menu.xwd")" "                           [..EyE am a ANSI artist!..]" "menu row 16"
expect_eq "$(window_row 20 "$WORK/menu.xwd")" "                           [..    EyE am done!     ..]" "menu row 20"
expect_eq "$(window_row 25 "$WORK/menu.xwd")" \
  "    KyX Application Generator   | 57600 8N1 COM 2|   ANSI-BBS   |         v 1.2" "status bar"
expect_eq "$(window_colours 25 1 79 "$WORK/menu.xwd")" "255,255,85/0,0,170" "status bar yellow on blue"
expect_eq "$(window_colours 15 29 53 "$WORK/menu.xwd")" "85,85,85/0,0,0" "box edge"
expect_eq "$(window_colours 16 28 54 "$WORK/menu.xwd")" "255,255,255/0,0,0" "highlighted item"
expect_eq "$(window_colours 17 28 54 "$WORK/menu.xwd")" "170,170,170/0,0,0" "other items"

wkeys Down Down Return
wait_text "What type of loaders can you do?" 5
shot "$WORK/form.xwd"
keep_shot "$WORK/form.xwd" form
form_row15=$(window_row 15 "$WORK/form.xwd")
expect_eq "${form_row15:6:68}" "Handle: [....................]      What type of loaders can you do?" "form row 15"
answers=("Pixel Pusher" "José Doe" "19" "04" "555-0100" "jane@example.org" "12" "y" "n" "y" "y"
  "None, yet" "Quasar Kid" "Greets to all the groups!")
for a in "${answers[@]}"; do
  wtype "$a"
  wkeys Return
done
wait_text "Okay, now" 10
expected=$(printf 'Kyx CODER application\r\n\r\nHandle: Pixel Pusher\r\nReal name: Jos\x82 Doe\r\nAge: 19\r\nYears Coding: 04\r\nPhone: 555-0100\r\nEmail address: jane@example.org\r\nNumber of loaders: 12\r\nText loaders: y\r\nVGA  loaders: n\r\nMods        : y\r\nApps        : y\r\nAffils: None, yet\r\nReferences: Quasar Kid\r\nLast Words: Greets to all the groups!\r\n' | od -An -tx1)
expect_eq "$(od -An -tx1 < "$WORK/coder.app")" "$expected" "coder.app byte for byte"

wait_text "Press A Key" 60
shot "$WORK/instructions.xwd"
instructions=$(window_text "$WORK/instructions.xwd")
wkeys space
# The fade: screenshots as fast as they come, until the screen has gone black.
for ((i = 0; i < 400; i++)); do
  shot "$WORK/fade-$i.xwd"
  [ "$(python3 "$HERE/window_cells.py" "$WORK/fade-$i.xwd" "$FONT" pixel 0 390)" != "0,0,0" ] || break
done
# The one taken nearest the middle of the fade: blue and yellow lowered by the same number
# of DAC steps, over the screen as it was.
mid=
best=99
for ((j = 0; j < i; j++)); do
  b=$(python3 "$HERE/window_cells.py" "$WORK/fade-$j.xwd" "$FONT" pixel 0 390)
  b=${b##*,}
  [ "$b" != 170 ] && [ "$b" != 0 ] || continue
  distance=$(((b > 85 ? b - 85 : 85 - b)))
  if [ "$distance" -lt "$best" ]; then
    best=$distance
    mid=$j
    blue="0,0,$b"
  fi
done
[ -n "$mid" ] || fail "no screenshot caught the fade between its first and last frame"
keep_shot "$WORK/fade-$mid.xwd" mid-fade
steps=$(python3 - "$blue" <<'PY'
import sys
b = int(sys.argv[1].split(",")[2])
# 8-bit blue back to the 6-bit DAC value it came from: 42 at the start.
print(42 - round(b * 63 / 255))
PY
)
[ "$steps" -gt 0 ] && [ "$steps" -lt 42 ] || fail "mid-fade blue $blue is no step of the fade"
yellow=$(python3 - "$steps" <<'PY'
import sys
k = int(sys.argv[1])
to8 = lambda v: (max(v, 0) * 255 + 31) // 63
print(f"{to8(63 - k)},{to8(63 - k)},{to8(21 - k)}")
PY
)
expect_eq "$(window_colours 25 5 7 "$WORK/fade-$mid.xwd")" "$yellow/$blue" "status bar after $steps fade steps"
expect_eq "$(window_text "$WORK/fade-$mid.xwd" | sed -n 25p)" "$(sed -n 25p <<< "$instructions")" \
  "the status bar's cells stay as they were while the palette fades"

wait_text "By Dark Phosphor Wraith [KyX SS]" 20
# The last screen stays: 2 s after the credit's last letter, title and credit in dark grey
# on an otherwise empty screen, until a key.
sleep 2.5
[ ! -s "$WORK/status" ] || fail "the window closed at the end of the farewell"
last=$(window_text)
expect_eq "$(sed -n 1p <<< "$last")" "KyX Application Generator v1.2" "title on the last screen"
expect_eq "$(sed -n 2p <<< "$last")" "By Dark Phosphor Wraith [KyX SS]" "credit on the last screen"
expect_eq "$(sed -n '3,25p' <<< "$last" | tr -d ' \n')" "" "nothing else on the last screen"
expect_eq "$(window_colours 1 1 30)" "85,85,85/0,0,0" "title dark grey"
expect_eq "$(window_colours 2 1 32)" "85,85,85/0,0,0" "credit dark grey"
wkeys Return
status=$(wait_status 10)
expect_eq "$status" 0 "exit status"
echo PASS
