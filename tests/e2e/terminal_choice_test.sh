#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What the options and the terminal's description decide, seen on a real screen: terminals
# that cannot show it are refused, the colours follow COLORTERM, terminfo and --colours, the
# glyphs follow the locale and --charset, --mute opens no sound device, -C moves the answer
# file.
source "$(dirname "$0")/lib.sh"

# run_to TEXT [env assignments...]: a fresh run with the options in RUN_AFTER, until TEXT
# shows.
run_to() {
  local text=$1
  shift
  t kill-server 2>/dev/null || true
  rm -f "$WORK/status" "$WORK/stty"
  start 80 25 "$@"
  wait_for "$text" 20
}

# stop NAME: Ctrl-C, and the run ends as Ctrl-C ends it.
stop() {
  keys C-c
  expect_eq "$(wait_exit 10)" 130 "$1: exit status after Ctrl-C"
}

# Refused terminals: one line, status 1. The second type is a terminfo entry of our own
# that lacks cursor addressing.
mkdir -p "$WORK/terminfo"
printf 'kyx-glass|a glass teletype without cursor addressing,\n\tcols#80, lines#25, bel=^G, cr=\\r,\n' \
  > "$WORK/glass.src"
tic -o "$WORK/terminfo" "$WORK/glass.src"
RUN_AFTER=""
for term in dumb kyx-glass; do
  line="kyxapp: TERM=$term cannot show the screen: it has no cursor addressing"
  run_to "$line" TERM=$term TERMINFO="$WORK/terminfo"
  expect_eq "$(wait_exit 10)" 1 "TERM=$term: exit status"
  expect_eq "$(screen | grep -c '^kyxapp')" 1 "TERM=$term: one line"
done

# The status bar's yellow on blue, as the terminal is told it: 16 SGR colours, the nearest
# of 256, or exact.
while read -r term colorterm args want; do
  [ "$colorterm" = - ] && colorterm=""
  [ "$args" = - ] && args=""
  RUN_AFTER=$args
  name="TERM=$term COLORTERM=$colorterm $args"
  run_to "KyX Application Generator" TERM="$term" COLORTERM="$colorterm"
  expect_eq "$(colours 25 5 29)" "$want" "$name: status bar colours"
  stop "$name"
done <<'CASES'
xterm           -          -               idx:11/idx:4
xterm-256color  -          -               idx:227/idx:19
xterm           truecolor  -               255,255,85/0,0,170
xterm           -          --colours=24bit 255,255,85/0,0,170
xterm-256color  truecolor  --colors=16     idx:11/idx:4
xterm           truecolor  --colours=256   idx:227/idx:19
CASES

# Glyphs: the logo's blocks in Unicode, whatever the locale says, with --charset=utf8; raw
# code page 437 bytes (no Unicode block) with --charset=cp437 in a UTF-8 locale.
RUN_AFTER=--charset=utf8
run_to "EyE am done!" LANG=C LC_ALL=C
screen | sed -n 1,11p | grep -q '█' || fail "--charset=utf8 in the C locale: no block glyph"
stop "--charset=utf8"
RUN_AFTER=--charset=cp437
run_to "EyE am done!"
screen | sed -n 1,11p | grep -q '[█▄▀▓]' && fail "--charset=cp437: Unicode glyphs sent"
stop "--charset=cp437"

# --mute: SDL's disk output would create its file on opening; no file, no device.
RUN_AFTER=--mute
run_to "EyE am done!" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"
[ -e "$WORK/audio.raw" ] && fail "--mute: an audio device was opened"
stop "--mute"

# -C: the coder form's file is created in the directory given, from its first field on.
mkdir "$WORK/answers"
RUN_AFTER="-C answers"
run_to "EyE am done!"
keys Down Down Enter
wait_for "What type of loaders can you do?" 5
[ -f "$WORK/answers/coder.app" ] || fail "-C answers: no answers/coder.app"
[ -e "$WORK/coder.app" ] && fail "-C answers: coder.app in the current directory"
stop "-C"
echo PASS
