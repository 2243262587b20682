#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Playback cost, as a share of one core, side by side in one run (the programs take turns),
# medians of RUNS (default 5) runs:
#  - adplay with its Nuked OPL emulator rendering the module to disk as fast as it can (one
#    pass of the order list, as adplay plays it with --once), 44.1 kHz 16-bit stereo: its
#    CPU time per second of audio. This is the peer that every row is compared with.
#  - offline: our render_wav rendering the same length through the player's playback code;
#  - heard: the tune played live for LIVE_S (default 10) seconds through the program's own
#    routines on SDL's disk driver (into /dev/null), which takes every sample as a sound
#    card does;
#  - unheard: the same on SDL's dummy driver, which nobody hears.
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
live_share() {  # $1: build, $2: SDL audio driver; the share of a core, in percent
  SDL_AUDIODRIVER=$2 SDL_DISKAUDIOFILE=/dev/null "$1/tools/render_wav/live_play" "$live_s" \
    2>/dev/null | awk '{ printf "%.4f\n", 100 * $6 }'
}

for _ in $(seq "$runs"); do
  cpu_of adplay_run | awk -v a="$audio_s" '{ printf "%.4f\n", 100 * $1 / a }' >>"$work/adplay"
  for i in "${!builds[@]}"; do
    b=${builds[$i]}
    cpu_of "$b/tools/render_wav/render_wav" "$work/ours.wav" "$audio_s" --module "$module" |
      awk -v a="$audio_s" '{ printf "%.4f\n", 100 * $1 / a }' >>"$work/offline.$i"
    live_share "$b" disk >>"$work/heard.$i"
    live_share "$b" dummy >>"$work/unheard.$i"
  done
done

adplay=$(median <"$work/adplay")
row() {  # $1: file stem, $2: name, $3: goal
  local base=""
  [ -e "$work/$1.1" ] && base=$(median <"$work/$1.1")
  printf '%s\t%s\t%s\t%s\t%s\n' "$2" "$(median <"$work/$1.0")" "$base" "$adplay" "$3"
}
row offline "tune rendered offline, % of a core" ""
row heard "tune played live, heard, % of a core" "<= 0.6x adplay"
row unheard "tune played live, unheard, % of a core" ""
