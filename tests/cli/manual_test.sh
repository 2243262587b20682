#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The manual page: groff formats it without a single warning, its sections come in the order
# of man-pages(7), and it documents every option --help lists, and every variable of --help's
# environment.
set -euo pipefail
# shellcheck source=tests/cli/lib.sh
source "$(dirname "$0")/lib.sh"
KYXAPP=${KYXAPP:?the program to test}
PAGE=${SOURCE_DIR:?the source tree}/kyxapp.1

warnings=$(groff -man -ww -z "$PAGE" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"

# The sections: those man-pages(7) names, in its order; the page's own (the keys, the door)
# after FILES; SEE ALSO last. Each heading is numbered by its place in that order.
standard='NAME|SYNOPSIS|CONFIGURATION|DESCRIPTION|OPTIONS|EXIT STATUS|RETURN VALUE|ERRORS|ENVIRONMENT|FILES|ATTRIBUTES|VERSIONS|STANDARDS|HISTORY|NOTES|CAVEATS|BUGS|EXAMPLES|AUTHORS|REPORTING BUGS|COPYRIGHT|SEE ALSO'
sections=$(sed -nE 's/^\.SH +"?([^"]*)"?$/\1/p' "$PAGE")
previous=0 previous_name=start
while read -r section; do
  place=$(tr '|' '\n' <<< "$standard" | grep -nxF -- "$section" | cut -d: -f1 || true)
  # A section of the page's own ranks just after FILES, level with the others of its kind.
  [ -n "$place" ] || place=$(tr '|' '\n' <<< "$standard" | grep -nxF FILES | cut -d: -f1)
  [ "$place" -ge "$previous" ] || fail "section $section comes after $previous_name"
  previous=$place previous_name=$section
done <<< "$sections"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' ENVIRONMENT FILES KEYS DOOR 'SEE ALSO'; do
  grep -qxF -- "$section" <<< "$sections" || fail "no section $section"
done
[ "$(tail -n 1 <<< "$sections")" = "SEE ALSO" ] || fail "SEE ALSO is not the last section"
# SEE ALSO names the pages a user of the program meets, by section and then by name.
see_also=$(sed -n '/^\.SH "\?SEE ALSO/,$p' "$PAGE" | sed -nE 's/^\.BR +([a-z0-9_.-]+) +\(([0-9a-z]+)\).*/\2 \1/p')
for page in 'telnet 1' 'tmux 1' 'adplay 1'; do
  grep -qx -- "${page#* } ${page% *}" <<< "$see_also" || fail "SEE ALSO does not name ${page% *}(${page#* })"
done
[ "$see_also" = "$(sort <<< "$see_also")" ] || fail "SEE ALSO is not in order of section and name"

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

finish
