# SPDX-License-Identifier: GPL-2.0-or-later
# What the command-line tests share: a failure is told and counted, and the test goes on to
# tell every other; finish ends it, failed if any was counted.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# $1 without the blanks around it: a table's cell.
trim() {
  local s=$1
  s=${s#"${s%%[! ]*}"}
  printf '%s' "${s%"${s##*[! ]}"}"
}

finish() {
  [ "$failures" = 0 ] || exit 1
  echo PASS
}
