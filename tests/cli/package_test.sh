#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian packages: dpkg-source -b makes the source package and the binary package builds
# from it alone, as it is and with each build profile that leaves a part out; lintian finds
# no error and no warning that is not overridden with its reason in any of them; the package
# installs, its program runs and passes the package's own smoke test (debian/tests), and
# purging it leaves nothing behind; a profile's program runs that test too, and refuses the
# part it was built without.
# PACKAGES names a directory where tools/build-debian-packages.sh has built them (make deb
# does); without it the test builds them itself. Without the packaging tools it is skipped
# (status 77).
set -euo pipefail
# shellcheck source=tests/cli/lib.sh
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${SOURCE_DIR:?the source tree}
for tool in dpkg-source dpkg-buildpackage dh fakeroot lintian; do
  command -v "$tool" > /dev/null || {
    echo "SKIP: no $tool here (tools/install-deps.sh deb installs the packaging tools)"
    exit 77
  }
done
WORK=$(mktemp -d /tmp/kyxapp-package-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

packages=${PACKAGES:-}
if [ -z "$packages" ]; then
  missing=$(cd "$SOURCE_DIR" && dpkg-checkbuilddeps 2>&1) || {
    echo "SKIP: ${missing#dpkg-checkbuilddeps: }"
    exit 77
  }
  packages=$WORK/packages
  bash "$SOURCE_DIR/tools/build-debian-packages.sh" "$packages" "${JOBS:-2}" > /dev/null
fi
packages=$(cd "$packages" && pwd)
version=$(dpkg-parsechangelog -l "$SOURCE_DIR/debian/changelog" -S Version)
dsc=$packages/kyxapp_$version.dsc
deb=$(ls "$packages"/kyxapp_"$version"_*.deb)

# The project is its own upstream: a native source package, whose version is the program's.
grep -qx 'Format: 3.0 (native)' "$dsc" || fail "$dsc is not a native source package"
[ "$version" = "$(sed -nE 's/^project\(kyxapp VERSION ([^ ]+) .*/\1/p' "$SOURCE_DIR/CMakeLists.txt")" ] ||
  fail "the package's version $version is not the program's (CMakeLists.txt)"

# Every override says why: the comment lines before it are lintian's own record of the reason.
for overrides in "$SOURCE_DIR"/debian/source/lintian-overrides "$SOURCE_DIR"/debian/*.lintian-overrides; do
  [ -e "$overrides" ] || continue
  awk -v file="$overrides" '
    /^#/ { reason = 1; next }
    /^[[:space:]]*$/ { reason = 0; next }
    !reason { print "FAIL: " file ": no reason given for: " $0; bad = 1 }
    END { exit bad }' "$overrides" >&2 || failures=$((failures + 1))
done
# lint DESCRIPTION FILE...: lintian finds nothing in FILE... that is not overridden.
lint() {
  local what=$1 status=0
  shift
  echo "lintian -EvIL +pedantic on $what:"
  lintian -EvIL +pedantic --fail-on error,warning "$@" > "$WORK/lintian" 2>&1 || status=$?
  grep -v '^running with root privileges' "$WORK/lintian" || true
  [ "$status" = 0 ] || fail "lintian on $what: status $status, errors or warnings not overridden"
}
lint "$(basename "$dsc") and $(basename "$deb")" "$dsc" "$deb"

# Installed with dpkg into a root of the test's own: the system and any kyxapp installed in it
# stay as they are, and many trees can run this test at once. apt, asked only to simulate,
# says whether the system has what the package depends on.
apt-get install -s --no-install-recommends "$deb" > "$WORK/apt" 2>&1 ||
  fail "the package's dependencies cannot be met: $(tail -n 3 "$WORK/apt")"
root=$WORK/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(fakeroot)
dpkg_here() { "${as_root[@]}" dpkg --root="$root" --force-not-root --force-depends "$@"; }
dpkg_here -i "$deb" > "$WORK/dpkg" 2>&1 || fail "dpkg -i: $(cat "$WORK/dpkg")"
program=$root/usr/bin/kyxapp
"$program" --version > "$WORK/version" || fail "the installed kyxapp --version failed"
[ "$(head -n 1 "$WORK/version")" = "kyxapp $version" ] ||
  fail "the installed kyxapp --version says [$(head -n 1 "$WORK/version")]"
grep -q 'GPL-2\.0-or-later' "$WORK/version" || fail "the installed kyxapp --version does not name GPL-2.0-or-later"
readelf -S "$program" | grep -qE '\.debug_|\.symtab' && fail "the installed kyxapp is not stripped"
for file in usr/share/man/man1/kyxapp.1.gz usr/share/doc/kyxapp/copyright usr/share/doc/kyxapp/README.md.gz \
  usr/share/doc/kyxapp/PROTOCOL.md.gz; do
  [ -f "$root/$file" ] || fail "the package does not install /$file"
done
tar -xOf "$packages/kyxapp_$version.tar.xz" "kyxapp-$version/debian/copyright" |
  cmp -s - "$root/usr/share/doc/kyxapp/copyright" ||
  fail "the installed copyright is not the source package's debian/copyright"
KYXAPP=$program python3 "$SOURCE_DIR/debian/tests/smoke" > "$WORK/smoke" 2>&1 ||
  fail "the smoke test on the installed kyxapp: $(cat "$WORK/smoke")"
dpkg_here --purge kyxapp > "$WORK/dpkg" 2>&1 || fail "dpkg --purge: $(cat "$WORK/dpkg")"
left=$(cd "$root" && find . -path ./var -prune -o -print | grep -vx '\.' || true)
[ -z "$left" ] || fail "purging leaves behind: $left"
dpkg_here -s kyxapp > /dev/null 2>&1 && fail "kyxapp is still known to dpkg after the purge"

# Each profile's package: lintian's word on it, its program's smoke test, and its refusal of
# the part it leaves out, whose library its package then does not depend on either.
# profile | an option of that part | the part | a library that only that part needs
while IFS='|' read -r -u 3 profile option part library; do
  profile=$(xargs <<< "$profile") option=$(xargs <<< "$option") part=$(xargs <<< "$part")
  library=$(xargs <<< "$library")
  profile_deb=$(ls "$packages/$profile/kyxapp_${version}"_*.deb)
  lint "$(basename "$profile_deb") built with pkg.kyxapp.$profile" "$profile_deb"
  unpacked=$WORK/$profile
  dpkg-deb -x "$profile_deb" "$unpacked"
  program=$unpacked/usr/bin/kyxapp
  KYXAPP=$program python3 "$SOURCE_DIR/debian/tests/smoke" > "$WORK/smoke" 2>&1 ||
    fail "$profile: the smoke test: $(cat "$WORK/smoke")"
  status=0
  timeout 10 "$program" "$option" > /dev/null 2> "$WORK/refusal" < /dev/null || status=$?
  if [ "$status" != 2 ] || ! grep -qF "built without $part" "$WORK/refusal"; then
    fail "$profile: kyxapp $option: status $status, [$(cat "$WORK/refusal")], not 2 and a line that it was built without $part"
  fi
  depends=$(dpkg-deb -f "$profile_deb" Depends)
  if grep -qw "$library" <<< "$depends"; then
    fail "$profile: the package depends on $library: $depends"
  fi
done 3<<'PROFILES'
noweb    | --serve=127.0.0.1:8080 | the web page | zlib1g
nowindow | --window               | the window   | libx11-6
PROFILES

finish
