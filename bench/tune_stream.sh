#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The tune on the web page (bench/tune_stream.mjs), with puppeteer-core installed as the
# browser tests install it. Usage: bench/tune_stream.sh BUILD_DIR [BASELINE_BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
export BUILD_DIR=$build KYXAPP=$build/kyxapp
source "$here/../tests/e2e/web_lib.sh"
web_node_modules
baseline=${2:+$(cd "$2" && pwd)}
NODE_PATH=$NODE_DIR/node_modules node "$here/tune_stream.mjs" "$build" ${baseline:+"$baseline"}
