#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The manual page: groff formats it without a single warning, and it documents every option
# --help lists, and every variable of --help's environment.
set -euo pipefail
KYXAPP=${KYXAPP:?the program to test}
PAGE=${SOURCE_DIR:?the source tree}/kyxapp.1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

warnings=$(groff -man -ww -z "$PAGE" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"

# In roff a dash is written \-.
help=$("$KYXAPP" --help)
for option in $(grep -oE -- '--[a-z]+' <<< "$help" | sort -u); do
  grep -qF -- "${option//-/\\-}" "$PAGE" || fail "the manual does not name $option"
done
# The environment's lines start with the variables' names, separated by ", ".
names=$(sed -n '/^Environment:/,$p' <<< "$help" | sed -nE 's/^  ([A-Z_]+(, [A-Z_]+)*) .*/\1/p')
[ -n "$names" ] || fail "--help names no environment"
for variable in ${names//,/}; do
  grep -qE "^\.(B|BR|TP).*\b$variable\b" "$PAGE" || fail "the manual does not name $variable"
done

[ "$failures" = 0 ] || exit 1
echo PASS
