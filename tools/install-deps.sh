#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that one or more targets need, when any is missing:
#   tools/install-deps.sh [run|window|web|test|bench|deb ...]   (default: test)
# run is what the terminal program and the door need; window and web add what building
# those parts of the program needs. test, bench and deb build everything, so each brings
# run, window and web along with its own tools.
# Says what it is about to install, and why, before it runs apt; then shows apt's progress
# in a few lines.
set -euo pipefail

# package          targets          why
table='
build-essential    run              the C++ compiler and make
cmake              run              configures and drives the build
pkg-config         run              finds adplug, SDL2, the terminfo library and zlib
libadplug-dev      run              the HSC player and the OPL emulator under the tune
libbinio-dev       run              the stream library adplug'"'"'s headers include
libsdl2-dev        run              sound output (and, for --window, the window itself)
libncurses-dev     run              the terminfo library: colour count and cursor addressing
libx11-dev         window           tells the window that its X display has gone away
console-data       window,web       the console font (default8x16) the window and the page draw with
zlib1g-dev         window,web       reads the gzip-compressed console font at build time, and compresses what a web session sends
libboost-dev       web              Boost.Beast and Boost.Asio: HTTP and the WebSocket of --serve
emscripten         web              compiles the VGA picture code and the page'"'"'s FM chip to WebAssembly
libgtest-dev       test             the unit tests (GoogleTest)
chromium           test,bench       the headless browser that drives the web page in tests
nodejs             test,bench       the browser tests (its npm installs puppeteer-core) and the node tests of the page'"'"'s chip and scripts
nginx              test             the reverse proxy in front of the web page in a test
tmux               test,bench       runs the program in an 80 x 25 terminal for the end-to-end tests
python3            test,bench,deb   reads screen colours and audio levels; the timing benchmark; the package'"'"'s smoke test plays the board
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

[ $# -gt 0 ] || set -- test
wanted=()
for target in "$@"; do
  case $target in
    run) wanted+=(run) ;;
    window | web) wanted+=(run "$target") ;;
    test | bench | deb) wanted+=(run window web "$target") ;;
    *)
      echo "usage: $0 [run|window|web|test|bench|deb ...]" >&2
      exit 2
      ;;
  esac
done

missing=()
reasons=()
while read -r package targets why; do
  [ -n "$package" ] || continue
  needed=false
  for target in "${wanted[@]}"; do
    [[ ",$targets," == *",$target,"* ]] && needed=true
  done
  $needed || continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' && continue
  missing+=("$package")
  reasons+=("$(printf '  %-16s %s' "$package" "$why")")
done <<< "$table"
[ ${#missing[@]} -gt 0 ] || exit 0

echo "make $* needs these Debian packages, which are missing:" >&2
printf '%s\n' "${reasons[@]}" >&2
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0)
log=$(mktemp /tmp/kyxapp-apt-XXXXXX)
trap 'echo "apt-get failed; all it said is in $log" >&2' ERR
echo "apt-get update" >&2
"${apt[@]}" update -q > "$log"
# apt's own lines would be a thousand for a fresh machine: its summary of what it installs is
# shown as it is, its downloads and set-ups as a count, in place on a terminal, else at every
# tenth of the way.
tty=0
[ -t 2 ] && tty=1
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}" 2>&1 | tee -a "$log" |
  awk -v tty="$tty" '
    function show(what, n,   step) {
      if (!total) return
      if (tty) {
        if (what != last_what && last_what != "") printf "\n" > "/dev/stderr"
        printf "\r\033[K%s %d of %d", what, n, total > "/dev/stderr"
      } else {
        step = int(n * 10 / total)
        if (what != last_what || step != last_step) printf "%s %d of %d\n", what, n, total > "/dev/stderr"
        last_step = step
      }
      last_what = what
    }
    / newly installed, / { total = $1 + $3; print > "/dev/stderr"; next }
    /^(Need to get|After this operation)/ { print > "/dev/stderr"; next }
    /^(E|W): |^dpkg: / { print > "/dev/stderr"; next }
    /^Get:[0-9]+ / { show("downloaded", ++got); next }
    /^Setting up / { show("set up", ++set); next }
    END { if (tty && total) printf "\n" > "/dev/stderr" }'
rm -f "$log"
