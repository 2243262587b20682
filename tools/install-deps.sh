#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that one target needs, when any is missing:
#   tools/install-deps.sh run|test|bench|deb   (default: test)
# Every target needs what building the program needs; the others add their own tools.
# Says what it is about to install, and why, before it runs apt.
set -euo pipefail

# package          targets          why
table='
build-essential    run              the C++ compiler and make
cmake              run              configures and drives the build
pkg-config         run              finds adplug, SDL2 and the terminfo library
libadplug-dev      run              the HSC player and the OPL emulator under the tune
libbinio-dev       run              the stream library adplug'"'"'s headers include
libsdl2-dev        run              sound output and the window
libx11-dev         run              tells the window that its X display has gone away
zlib1g-dev         run              reads the gzip-compressed console font at build time, and compresses what a web session sends
console-data       run              the console font (default8x16) the window draws with
libncurses-dev     run              the terminfo library: colour count and cursor addressing
libboost-dev       run              Boost.Beast and Boost.Asio: HTTP and the WebSocket of --serve
emscripten         run              compiles the VGA picture code and the page'"'"'s FM chip to WebAssembly
libgtest-dev       test             the unit tests (GoogleTest)
chromium           test,bench       the headless browser that drives the web page in tests
nodejs             test,bench       the browser tests (its npm installs puppeteer-core) and the node tests of the page'"'"'s chip and scripts
nginx              test             the reverse proxy in front of the web page in a test
tmux               test,bench       runs the program in an 80 x 25 terminal for the end-to-end tests
python3            test,bench       reads screen colours and audio levels; the timing benchmark
procps             test,bench       pgrep finds the running program
groff-base         test             checks the manual page for warnings
telnet             test             the caller of the door'"'"'s end-to-end tests
ansilove           test             draws the door'"'"'s bytes as a BBS terminal would, to check its wrap
strace             test             shows the order of a door'"'"'s last steps: the caller'"'"'s terminal given back, then the log
xvfb               test,bench       a virtual X display for the window'"'"'s end-to-end tests
xdotool            test,bench       types keys into the window
x11-apps           test,bench       xwd takes the window'"'"'s screenshots
x11-utils          test             xwininfo and xprop: the window'"'"'s size, and whether a window manager runs
jwm                test             a window manager, for the window'"'"'s full screen under one
adplay             bench            plays the tune with an independent player to compare costs
debhelper          deb              builds the Debian package
dpkg-dev           deb              dpkg-buildpackage
fakeroot           deb              gives the package'"'"'s files root as owner
lintian            deb              checks the built package
'

target=${1:-test}
case $target in
  run | test | bench | deb) ;;
  *)
    echo "usage: $0 run|test|bench|deb" >&2
    exit 2
    ;;
esac

missing=()
reasons=()
while read -r package targets why; do
  [ -n "$package" ] || continue
  [[ ",$targets," == *",$target,"* || $targets == run ]] || continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' && continue
  missing+=("$package")
  reasons+=("$(printf '  %-16s %s' "$package" "$why")")
done <<< "$table"
if [ ${#missing[@]} -gt 0 ]; then
  echo "make $target needs these Debian packages, which are missing:" >&2
  printf '%s\n' "${reasons[@]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
