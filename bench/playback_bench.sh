#!/usr/bin/env bash
# Playback cost. Side by side in one run, medians of RUNS (default 5) runs:
#  - offline rendering of the built-in tune, in seconds of audio per CPU second: ours
#    (render_wav, the player's playback code) against adplay with its Nuked OPL emulator
#    writing the same module to disk, for the same duration (one pass of the order list, as
#    long as adplay plays it with --once), both 44.1 kHz 16-bit stereo;
#  - the CPU share of a silent run: the tune playing live for SILENT_S (default 10) seconds
#    through the program's routines where no audio device opens, its ticks running unheard.
# Usage: bench/playback_bench.sh [BUILD_DIR]   (MODULE=file.hsc to bench another module)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
module=${MODULE:-$here/../data/space.hsc}
runs=${RUNS:-5}
silent_s=${SILENT_S:-10}
render_wav=$build/tools/render_wav/render_wav
live_play=$build/tools/render_wav/live_play
command -v adplay >/dev/null || { echo "adplay is missing: apt-get install adplay" >&2; exit 1; }
for tool in "$render_wav" "$live_play"; do
  [ -x "$tool" ] || { echo "missing $tool: build first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPU seconds (user + system) that a command takes.
cpu_of() {
  local TIMEFORMAT='%U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.4f\n", $1 + $2 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# adplay's duration fixes ours: one pass of the module, from its WAV's data size.
adplay_run() { adplay -e nuked -O disk -d "$work/adplay.wav" --once --16bit --stereo -f 44100 -q "$module"; }
adplay_run >/dev/null 2>&1
audio_s=$(awk -v b="$(stat -c %s "$work/adplay.wav")" 'BEGIN { printf "%.3f", (b - 44) / (44100 * 4) }')
ours_run() { "$render_wav" "$work/ours.wav" "$audio_s" --module "$module"; }

for _ in $(seq "$runs"); do
  cpu_of adplay_run >>"$work/adplay.cpu"
  cpu_of ours_run >>"$work/ours.cpu"
done
adplay_cpu=$(median <"$work/adplay.cpu")
ours_cpu=$(median <"$work/ours.cpu")
awk -v a="$audio_s" -v ac="$adplay_cpu" -v oc="$ours_cpu" -v n="$runs" 'BEGIN {
  printf "offline render of %.1f s of audio, median of %d runs\n", a, n
  printf "  ours:   %.4f CPU s, %.1f s of audio per CPU s\n", oc, a / oc
  printf "  adplay: %.4f CPU s, %.1f s of audio per CPU s\n", ac, a / ac
  printf "  ours / adplay cost: %.3f (target <= 1)\n", oc / ac
}'

# A silent run: SDL is given a driver that does not exist, so no output opens, as on a
# machine without sound.
silent_runs=${SILENT_RUNS:-3}
for _ in $(seq "$silent_runs"); do
  SDL_AUDIODRIVER=none "$live_play" "$silent_s" 2>/dev/null | awk '{ print $6 }' >>"$work/silent.share"
done
awk -v s="$(median <"$work/silent.share")" -v t="$silent_s" -v n="$silent_runs" 'BEGIN {
  printf "silent live run of %d s, median of %d runs: %.3f%% of one core (target < 1%%)\n", t, n, s * 100
}'
