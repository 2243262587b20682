#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The live tune beside the floor of playing sound at all, on one core: the tune played live
# for LIVE_S (default 10) seconds through the program's own routines (live_play) into SDL's
# disk driver (into /dev/null, in real time, as a sound card takes it), and the floor: an
# SDL callback that only writes silence at the same rate, format and buffer of 1,024 frames
# (sdl_callback_floor). Both pinned with taskset to the same core (CORE, default the last
# one), taking turns, so that both see the same core at the same clock; each figure is the
# CPU time (user + system) the whole process used over its run, as a share of one core,
# the median of RUNS (default 7) runs. With a baseline build, its live tune takes its turn
# too: the figures before and after, side by side.
# Usage: bench/live_floor.sh BUILD_DIR [BASELINE_BUILD_DIR]
# Prints a tab-separated row (see bench/table.py), the spread of each figure on stderr.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
builds=("$(cd "${1:-$here/../build}" && pwd)")
[ -n "${2:-}" ] && builds+=("$(cd "$2" && pwd)")
runs=${RUNS:-7}
live_s=${LIVE_S:-10}
core=${CORE:-$(($(nproc) - 1))}
floor_tool=${builds[0]}/bench/sdl_callback_floor
[ -x "$floor_tool" ] || { echo "missing $floor_tool" >&2; exit 1; }
for b in "${builds[@]}"; do
  [ -x "$b/tools/render_wav/live_play" ] || { echo "missing $b/tools/render_wav/live_play" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The share of a core that a program used, in %, from the CPU seconds and the wall-clock
# seconds it reports (live_play and the floor both print "wall_s W cpu_s C cpu_share S").
share() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null taskset -c "$core" "$1" "$live_s" 2>/dev/null |
    awk '{ printf "%.4f\n", 100 * $4 / $2 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -g "$1" | tr '\n' ' '; }

for _ in $(seq "$runs"); do
  share "$floor_tool" >>"$work/floor"
  for i in "${!builds[@]}"; do share "${builds[$i]}/tools/render_wav/live_play" >>"$work/live.$i"; done
done

echo "live_floor (core $core, $runs runs of ${live_s} s): floor $(spread "$work/floor")" >&2
for i in "${!builds[@]}"; do echo "live_floor: live tune, build $i: $(spread "$work/live.$i")" >&2; done
base=""
[ -e "$work/live.1" ] && base=$(median <"$work/live.1")
printf '%s\t%s\t%s\t\t%s\t%s\n' \
  "tune played live beside the do-nothing callback, one core (taskset), % of a core" \
  "$(median <"$work/live.0")" "$base" "<= 2x floor" "$(median <"$work/floor")"
