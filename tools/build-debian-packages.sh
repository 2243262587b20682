#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian source package from the tree, then the binary package from that source
# package alone, so that a source package which lacks a file the build needs fails here;
# then the binary package once more with each build profile that leaves a part out:
#   tools/build-debian-packages.sh OUTDIR [JOBS]
# OUTDIR (made afresh) receives kyxapp_<version>.dsc and .tar.xz, the .deb files, the
# .changes and .buildinfo, and build.log; OUTDIR/noweb and OUTDIR/nowindow the same of the
# packages built with the profiles pkg.kyxapp.noweb and pkg.kyxapp.nowindow. The source
# package is native: the project is its own upstream, so there is no upstream tarball to
# keep beside it. It says on stderr what it is building.
set -Eeuo pipefail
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

echo "building the source package kyxapp_$version.dsc" >&2
(cd "$out" && dpkg-source -b "kyxapp-$version" && rm -rf "kyxapp-$version") > "$log" 2>&1

# binary DIR [PROFILE]: the binary package, built in DIR from the source package alone.
binary() {
  local dir=$1 profile=${2:-}
  echo "building the binary package${profile:+ with the profile $profile}" >&2
  log="$dir/build.log"
  mkdir -p "$dir"
  (
    cd "$dir"
    dpkg-source -x "$out/kyxapp_$version.dsc" "kyxapp-$version"
    cd "kyxapp-$version"
    dpkg-buildpackage -us -uc -b -j"$jobs" ${profile:+-P"$profile"}
    cd ..
    rm -rf "kyxapp-$version"
  ) >> "$log" 2>&1
}
binary "$out"
for part in noweb nowindow; do
  binary "$out/$part" "pkg.kyxapp.$part"
done
ls "$out"/kyxapp_"$version".dsc "$out"/kyxapp_"$version"_*.deb "$out"/*/kyxapp_"$version"_*.deb
