#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Prints the CMake options that build each optional part whose tools and libraries are
# installed, and leave out each one whose are not:
#   tools/build-options.sh [web] [window] [tests]
# prints e.g. "-DKYX_WEB=OFF -DKYX_WINDOW=ON -DBUILD_TESTING=ON", and on stderr one line for
# what is left out and why. It installs nothing: tools/install-deps.sh does.
set -euo pipefail
font=/usr/share/consolefonts/default8x16.psf.gz

# has_header HEADER: the C++ compiler finds it.
has_header() { printf '#include <%s>\n' "$1" | "${CXX:-c++}" -x c++ -E - > /dev/null 2>&1; }

# What a part lacks here, as "no X, no Y"; nothing when it can be built.
lacks() {
  local why=()
  case $1 in
    web)
      command -v em++ > /dev/null && command -v emcc > /dev/null || why+=("no emscripten")
      has_header boost/beast.hpp || why+=("no Boost")
      ;;
    window)
      # Xlib is the window's where there is one; without it, SDL's own wait serves.
      pkg-config --exists sdl2 || why+=("no SDL2")
      ;;
    tests)
      has_header gtest/gtest.h || why+=("no GoogleTest")
      ;;
  esac
  # The window and the page draw the VGA's font, which is read from its gzip file.
  if [ "$1" != tests ]; then
    [ -e "$font" ] || why+=("no console font")
    pkg-config --exists zlib || why+=("no zlib")
  fi
  local joined
  joined=$(IFS=,; echo "${why[*]}")
  echo "${joined//,/, }"
}

command -v cmake > /dev/null || {
  echo "building needs CMake, a C++ compiler and more: make run (or tools/install-deps.sh run) installs them" >&2
  exit 1
}
options=()
left_out=()
for part in "$@"; do
  case $part in
    web) option=KYX_WEB name="the web page" target=web ;;
    window) option=KYX_WINDOW name="the window" target=window ;;
    tests) option=BUILD_TESTING name="the tests" target=test ;;
    *)
      echo "usage: $0 [web] [window] [tests]" >&2
      exit 2
      ;;
  esac
  lacking=$(lacks "$part")
  if [ -z "$lacking" ]; then
    options+=("-D$option=ON")
  else
    options+=("-D$option=OFF")
    left_out+=("$name ($lacking: tools/install-deps.sh $target installs what it needs)")
  fi
done
for line in "${left_out[@]}"; do
  echo "building without $line" >&2
done
echo "${options[*]}"
