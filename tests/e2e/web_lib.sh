# SPDX-License-Identifier: GPL-2.0-or-later
# Shared steps of the web page's end-to-end tests: puppeteer-core (pinned by
# tests/web/package-lock.json) installed once per build directory with npm ci, its browser
# Debian's chromium; then the test's own script under node. KYXAPP and BUILD_DIR come from
# ctest.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WEB_TESTS=$(cd "$HERE/../web" && pwd)
BUILD_DIR=${BUILD_DIR:-$(dirname "$KYXAPP")}
NODE_DIR=$BUILD_DIR/web-node

# npm ci again only when the lock has changed; several tests at once install once.
web_node_modules() {
  mkdir -p "$NODE_DIR"
  (
    flock 9
    if ! cmp -s "$WEB_TESTS/package-lock.json" "$NODE_DIR/package-lock.json" ||
      [ ! -d "$NODE_DIR/node_modules/puppeteer-core" ]; then
      cp "$WEB_TESTS/package.json" "$WEB_TESTS/package-lock.json" "$NODE_DIR/"
      (cd "$NODE_DIR" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >&2)
    fi
  ) 9> "$NODE_DIR/.lock"
}

# run_web_test SCRIPT: the script in tests/web, with the modules found from the build.
run_web_test() {
  web_node_modules
  KYXAPP=$KYXAPP BUILD_DIR=$BUILD_DIR NODE_PATH=$NODE_DIR/node_modules node "$WEB_TESTS/$1"
}
