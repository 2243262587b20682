#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# An installation into a DESTDIR holds the program, its manual page and its README, and
# nothing else; the installed program runs from there. The plain install (make install)
# keeps the build's debugging information, the stripped one (make install-strip) has none.
set -euo pipefail
# shellcheck source=tests/cli/lib.sh
source "$(dirname "$0")/lib.sh"
BUILD_DIR=${BUILD_DIR:?the build tree}
WORK=$(mktemp -d /tmp/kyxapp-install-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

expected="./opt/kyx/bin/kyxapp
./opt/kyx/share/doc/kyxapp/README.md
./opt/kyx/share/man/man1/kyxapp.1"
debug_sections() { readelf -S --wide "$1" | grep -oE '\.debug_[a-z_]+' | sort -u | tr '\n' ' '; }
built_debug=$(debug_sections "$BUILD_DIR/kyxapp")

# name | cmake --install options | the debug sections the installed program keeps
while IFS='|' read -r name options kept; do
  name=$(xargs <<< "$name") kept=$(xargs <<< "$kept")
  root="$WORK/$name"
  # shellcheck disable=SC2086  # the options are split as a shell splits them
  DESTDIR="$root" cmake --install "$BUILD_DIR" --prefix /opt/kyx $options > /dev/null
  got=$(cd "$root" && find . -type f | sort)
  [ "$got" = "$expected" ] || fail "$name: installed files:"$'\n'"$got"$'\n'"expected:"$'\n'"$expected"
  program="$root/opt/kyx/bin/kyxapp"
  [ -x "$program" ] || fail "$name: kyxapp is not executable"
  version=$("$program" --version | head -n 1)
  [ "$version" = "kyxapp 1.2" ] || fail "$name: the installed kyxapp says [$version]"
  case $kept in
    all) want=$built_debug ;;
    none) want="" ;;
  esac
  [ "$(debug_sections "$program")" = "$want" ] ||
    fail "$name: debug sections [$(debug_sections "$program")], expected [$want]"
done <<'CASES'
plain    |         | all
stripped | --strip | none
CASES
[ -n "$built_debug" ] || echo "note: this build has no debugging information to strip"

finish
