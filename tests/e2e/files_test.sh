#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What the answers are written to: never a standard stream the program was started without,
# and never the target of a symbolic link planted in the answer file's place.
source "$(dirname "$0")/lib.sh"

# Started with stderr closed: descriptor 2 is /dev/null, the answer file has one of its own.
RUN_AFTER="2>&-" start 80 25
wait_for_menu
keys Down Down Enter
wait_for "What type of loaders can you do?" 5
keys -l "Pixel"
keys Enter
sleep 0.5
pid=$(pid_of_program)
expect_eq "$(readlink "/proc/$pid/fd/2")" "/dev/null" "descriptor 2 with stderr closed"
answer_fd=$(find "/proc/$pid/fd" -lname "$WORK/coder.app" -printf '%f\n')
[ -n "$answer_fd" ] && ((answer_fd > 2)) || fail "the answer file's descriptor: [$answer_fd]"
keys C-c
expect_eq "$(wait_exit 10)" 130 "exit status"
expect_eq "$(tr -d '\r' < "$WORK/coder.app")" "$(printf 'Kyx CODER application\n\nHandle: Pixel')" "answers with stderr closed"
t kill-server
rm -f "$WORK/status" "$WORK/stty" "$WORK/coder.app"

# A link planted where the answer file goes is refused, its target left as it was.
printf 'not for the applicant\n' > "$WORK/precious"
ln -s "$WORK/precious" "$WORK/coder.app"
start 80 25
wait_for_menu
keys Down Down Enter
wait_for "What type of loaders can you do?" 5
keys -l "Pixel"
keys Enter
wait_for "coder.app cannot be written: Is a symbolic link (not followed)" 5
keys C-c
expect_eq "$(wait_exit 10)" 130 "exit status"
expect_eq "$(cat "$WORK/precious")" "not for the applicant" "the link's target untouched"
[ -L "$WORK/coder.app" ] || fail "the planted link replaced"
t kill-server
rm -f "$WORK/status" "$WORK/stty"

# A directory where the answer file goes: the screen that shows the unsaved answers stands,
# whatever Enters were typed ahead of it, until a key pressed once it shows. The answers
# and three Enters too many go in one write, so that all of them are there before it shows.
mkdir "$WORK/ansi.app"
start 80 25
wait_for_menu
keys Enter
wait_for "Handle:" 5
keys -l "Zorro"
keys $(printf 'Enter %.0s' {1..15})
wait_for "Here they are" 10
sleep 1
grep -qF "Here they are" <<< "$(screen)" || fail "the unsaved answers went before a key was pressed"
expect_eq "$(row 6 | cut -c1-13)" "Handle: Zorro" "the answers on the screen"
keys Space
expect_eq "$(wait_exit 20)" 1 "exit status when the answers were not saved"
echo PASS
