#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs every benchmark against the build in $1 (default: build) and prints one table.
# With a baseline ($2, or BASELINE=... from make), each figure is also measured on that
# build, side by side in the same run: a build directory, or a commit of this repository,
# which is then built once under $1/baseline-<commit>. BASELINE_LABEL names it in the table.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
baseline=${2:-${BASELINE:-}}
label=${BASELINE_LABEL:-baseline}
if [ -n "$baseline" ] && [ ! -d "$baseline" ]; then
  commit=$(git -C "$here/.." rev-parse --short "$baseline^{commit}")
  label=$commit
  dir=$build/baseline-$commit
  if [ ! -x "$dir/build/kyxapp" ]; then
    echo "building the baseline $commit in $dir" >&2
    rm -rf "$dir" && mkdir -p "$dir/src"
    git -C "$here/.." archive "$commit" | tar -x -C "$dir/src"
    cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$dir/build" -j "${JOBS:-4}" >/dev/null
  fi
  baseline=$dir/build
fi
[ -n "$baseline" ] && baseline=$(cd "$baseline" && pwd)

# Whether the build has an optional component (KYX_WINDOW, KYX_WEB), as its CMake cache says;
# a build from before they were optional has them all.
built_with() {
  local value
  value=$(sed -n "s/^$1:BOOL=//p" "$build/CMakeCache.txt")
  case ${value^^} in
    '' | ON | YES | TRUE | Y | 1) return 0 ;;
    *) return 1 ;;
  esac
}

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
for b in menu_idle.sh menu_idle_mute playback_bench.sh live_floor.sh bytes.py timing.py door.sh \
  door_line.sh window_idle.sh window_signal.sh web.js web_stream.js tune_stream.sh; do
  case $b in
    window_*) component=KYX_WINDOW ;;
    web.js | web_stream.js | tune_stream.sh) component=KYX_WEB ;;
    *) component= ;;
  esac
  if [ -n "$component" ] && ! built_with "$component"; then
    echo "skipping $b: $build has no $component" >&2
    continue
  fi
  echo "running $b" >&2
  case $b in
    web.js)  # the page's figures, in headless Chromium; the 100 sessions' beside the baseline's
      BUILD_DIR=$build source "$here/../tests/e2e/web_lib.sh" && web_node_modules &&
        NODE_PATH=$NODE_DIR/node_modules node "$here/$b" "$build" ${baseline:+"$baseline"} ;;
    web_stream.js)  # ours alone, in headless Chromium
      BUILD_DIR=$build source "$here/../tests/e2e/web_lib.sh" && web_node_modules &&
        NODE_PATH=$NODE_DIR/node_modules node "$here/$b" "$build" ;;
    timing.py) python3 "$here/$b" "$build" ;;  # the timing is exact already: ours alone
    door.sh | window_idle.sh) bash "$here/$b" "$build" ;;  # a baseline may have neither
    tune_stream.sh) bash "$here/$b" "$build" ${baseline:+"$baseline"} ;;  # and the local player beside it
    menu_idle_mute) ARGS=--mute bash "$here/menu_idle.sh" "$build" ${baseline:+"$baseline"} ;;
    *.py) python3 "$here/$b" "$build" ${baseline:+"$baseline"} ;;
    *) bash "$here/$b" "$build" ${baseline:+"$baseline"} ;;
  esac >>"$rows"
done
python3 "$here/table.py" "$label" <"$rows"
