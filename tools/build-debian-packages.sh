#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian source package from the tree, then the binary package from that source
# package alone, so that a source package which lacks a file the build needs fails here:
#   tools/build-debian-packages.sh OUTDIR [JOBS]
# OUTDIR (made afresh) receives kyxapp_<version>.dsc and .tar.xz, the .deb files, the
# .changes and .buildinfo, and build.log. The source package is native: the project is its
# own upstream, so there is no upstream tarball to keep beside it.
set -euo pipefail
out=${1:?usage: $0 OUTDIR [JOBS]}
jobs=${2:-2}
cd "$(dirname "$0")/.."
version=$(dpkg-parsechangelog -S Version)
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
log="$out/build.log"
trap 'echo "building the packages failed; the log: $log" >&2; tail -n 40 "$log" >&2' ERR

# The source package holds the project's files: in a git checkout those that git tracks,
# as a clean clone would have them (but with their uncommitted changes), never what builds,
# tests and benchmarks leave in the tree. A new file the build needs must be added to git.
tree="$out/kyxapp-$version"
mkdir "$tree"
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git ls-files -z --cached |
    while IFS= read -r -d '' file; do
      # A file deleted but not yet committed is no longer the project's.
      if [ -e "$file" ]; then printf '%s\0' "$file"; fi
    done | tar --null -T - -cf - | tar -xf - -C "$tree"
else
  tar --exclude-vcs --exclude=./build --exclude='./build-*' --exclude='./kyxapp_*' \
    --exclude='./*.app' -cf - . | tar -xf - -C "$tree"
fi

{
  cd "$out"
  dpkg-source -b "kyxapp-$version"
  rm -rf "kyxapp-$version"
  dpkg-source -x "kyxapp_$version.dsc" "kyxapp-$version"
  cd "kyxapp-$version"
  dpkg-buildpackage -us -uc -b -j"$jobs"
  cd ..
  rm -rf "kyxapp-$version"
} > "$log" 2>&1
ls "$out"/kyxapp_"$version".dsc "$out"/kyxapp_"$version"_*.deb
