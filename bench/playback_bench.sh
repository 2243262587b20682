#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Playback cost, as a share of one core, side by side in one run (the programs take turns),
# medians of RUNS (default 5) runs. Each of our figures stands beside the peer's figure for
# the same work:
#  - offline: our render_wav rendering one pass of the order list (as adplay plays it with
#    --once) through the player's playback code, beside adplay rendering the same to disk as
#    fast as it can, both with the Nuked OPL emulator at 44.1 kHz 16-bit stereo: CPU time per
#    second of audio;
#  - heard: the tune played live for LIVE_S (default 10) seconds through the program's own
#    routines into SDL's disk driver (into /dev/null, in real time, as a sound card takes
#    it), beside adplay playing it live the same way (its SDL output, buffers of 1,024
#    frames, the disk driver paced to real time), and beside the floor: an SDL callback that
#    only writes silence at the same buffer size (sdl_callback_floor);
#  - unheard: the program's routines where no output opens (SDL's dummy driver): the tune
#    is kept in time and nothing is synthesised, so there is no peer doing the same work.
# Usage: bench/playback_bench.sh BUILD_DIR [BASELINE_BUILD_DIR]   (MODULE=file.hsc to bench
# another module). Prints tab-separated rows (see bench/table.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
builds=("$(cd "${1:-$here/../build}" && pwd)")
[ -n "${2:-}" ] && builds+=("$(cd "$2" && pwd)")
module=${MODULE:-$here/../data/space.hsc}
runs=${RUNS:-5}
live_s=${LIVE_S:-10}
command -v adplay >/dev/null || { echo "adplay is missing: apt-get install adplay" >&2; exit 1; }
for b in "${builds[@]}"; do
  for tool in render_wav live_play; do
    [ -x "$b/tools/render_wav/$tool" ] || { echo "missing $b/tools/render_wav/$tool" >&2; exit 1; }
  done
done
floor_tool=${builds[0]}/bench/sdl_callback_floor
[ -x "$floor_tool" ] || { echo "missing $floor_tool" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPU seconds (user + system) that a command takes.
cpu_of() {
  local TIMEFORMAT='%U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.4f\n", $1 + $2 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

adplay_run() { adplay -e nuked -O disk -d "$work/adplay.wav" --once --16bit --stereo -f 44100 -q "$module"; }
adplay_run >/dev/null 2>&1
audio_s=$(awk -v b="$(stat -c %s "$work/adplay.wav")" 'BEGIN { printf "%.3f", (b - 44) / (44100 * 4) }')
live_share() {  # $1: program, $2: SDL audio driver; the share of a core, in percent
  SDL_AUDIODRIVER=$2 SDL_DISKAUDIOFILE=/dev/null "$1" "$live_s" 2>/dev/null |
    awk '{ printf "%.4f\n", 100 * $6 }'
}
# adplay's SDL (1.2) disk driver waits SDL_DISKAUDIODELAY ms per buffer: one buffer's time
# keeps it in real time, as ours is.
adplay_live() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=23 timeout -s INT "$live_s" \
    adplay -e nuked -O sdl -b 1024 --16bit --stereo -f 44100 -q "$module" || true
}

for _ in $(seq "$runs"); do
  cpu_of adplay_run | awk -v a="$audio_s" '{ printf "%.4f\n", 100 * $1 / a }' >>"$work/adplay.offline"
  cpu_of adplay_live | awk -v a="$live_s" '{ printf "%.4f\n", 100 * $1 / a }' >>"$work/adplay.heard"
  live_share "$floor_tool" disk >>"$work/floor"
  for i in "${!builds[@]}"; do
    b=${builds[$i]}
    cpu_of "$b/tools/render_wav/render_wav" "$work/ours.wav" "$audio_s" --module "$module" |
      awk -v a="$audio_s" '{ printf "%.4f\n", 100 * $1 / a }' >>"$work/offline.$i"
    live_share "$b/tools/render_wav/live_play" disk >>"$work/heard.$i"
    live_share "$b/tools/render_wav/live_play" dummy >>"$work/unheard.$i"
  done
done

row() {  # $1: file stem, $2: name, $3: goal, $4: the peer's file stem, $5: with the floor
  local base="" peer="" floor=""
  [ -e "$work/$1.1" ] && base=$(median <"$work/$1.1")
  [ -n "$4" ] && peer=$(median <"$work/$4")
  [ -n "${5:-}" ] && floor=$(median <"$work/floor")
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$2" "$(median <"$work/$1.0")" "$base" "$peer" "$3" "$floor"
}
row offline "tune rendered offline (adplay: the same, to disk), % of a core" "" adplay.offline
row heard "tune played live, heard (adplay: live, side by side), % of a core" "<= 0.6x adplay" \
  adplay.heard floor
printf 'floor: SDL callback writing silence, same buffer, %% of a core\t%s\t\t\t\t\n' \
  "$(median <"$work/floor")"
row unheard "tune kept in time unheard, nothing synthesised (no output), % of a core" "" ""
