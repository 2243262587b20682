#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The licence as the tree states it: COPYING holds the GPL version 2; every source file of
# ours names GPL-2.0-or-later in an SPDX tag on its first line (its second, after #!); the
# vendored emulator keeps its own notice; and nothing still withholds the licence.
set -euo pipefail
# shellcheck source=tests/cli/lib.sh
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${SOURCE_DIR:?the source tree}
cd "$SOURCE_DIR"

if [ -r /usr/share/common-licenses/GPL-2 ]; then
  cmp -s COPYING /usr/share/common-licenses/GPL-2 || fail "COPYING is not the text of the GPL version 2"
else
  grep -q 'GNU GENERAL PUBLIC LICENSE' COPYING && grep -q 'Version 2, June 1991' COPYING ||
    fail "COPYING is not the GPL version 2"
fi

# The project's files: those git tracks, or in an unpacked source package every file but
# what a build leaves.
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  files=$(git ls-files)
else
  files=$(find . -path ./build -prune -o -path './build-*' -prune -o -path ./debian/.debhelper -prune \
    -o -path './obj-*' -prune -o -type f -print | sed 's|^\./||')
fi
tag='SPDX-License-Identifier: GPL-2.0-or-later'
sources=0
while read -r file; do
  case $file in
    third_party/nuked-opl3/nukedopl.*) continue ;; # vendored: checked below
    *.cpp | *.h | *.c | *.js | *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt | Makefile | *.1) ;;
    *.art | *.score | debian/rules) ;;
    *)
      [ -f "$file" ] && [ "$(head -c 2 "$file")" = '#!' ] || continue
      ;;
  esac
  [ -f "$file" ] || continue
  sources=$((sources + 1))
  line=1
  [ "$(head -c 2 "$file")" = '#!' ] && line=2
  sed -n "${line}p" "$file" | grep -qE "^(//|#|;|\\.\\\\\") $tag\$" ||
    fail "$file: line $line is not the SPDX tag"
done <<< "$files"
[ "$sources" -gt 100 ] || fail "only $sources source files found"

for file in third_party/nuked-opl3/nukedopl.c third_party/nuked-opl3/nukedopl.h; do
  grep -q 'GNU Lesser General Public' "$file" || fail "$file lost its own licence notice"
  grep -q "$tag" "$file" && fail "$file carries our tag instead of its own"
done

# No file may still say that the program's rights are reserved or unlicensed.
# shellcheck disable=SC2086  # one name a line, none with blanks
withheld=$(grep -liE 'all rights reserved|no licen[cs]e' $files 2> /dev/null | grep -v '^tests/cli/licence_test.sh$' || true)
[ -z "$withheld" ] || fail "these files withhold the licence: $withheld"

finish
