#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# An installation into a DESTDIR holds the program, its manual page and its README, and
# nothing else; the installed program runs from there.
set -euo pipefail
BUILD_DIR=${BUILD_DIR:?the build tree}
WORK=$(mktemp -d /tmp/kyxapp-install-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

DESTDIR="$WORK/root" cmake --install "$BUILD_DIR" --prefix /opt/kyx > /dev/null
expected="./opt/kyx/bin/kyxapp
./opt/kyx/share/doc/kyxapp/README.md
./opt/kyx/share/man/man1/kyxapp.1"
got=$(cd "$WORK/root" && find . -type f | sort)
[ "$got" = "$expected" ] || { echo "FAIL: installed files:"$'\n'"$got"$'\n'"expected:"$'\n'"$expected" >&2; exit 1; }
[ -x "$WORK/root/opt/kyx/bin/kyxapp" ] || { echo "FAIL: kyxapp is not executable" >&2; exit 1; }
version=$("$WORK/root/opt/kyx/bin/kyxapp" --version | head -n 1)
[ "$version" = "kyxapp 1.2" ] || { echo "FAIL: the installed kyxapp says [$version]" >&2; exit 1; }
echo PASS
