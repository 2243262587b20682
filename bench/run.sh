#!/usr/bin/env bash
# Runs every benchmark against the build in $1 (default: build).
set -euo pipefail
here=$(dirname "$0")
for b in "$here"/*.sh "$here"/*.py; do
  [ -e "$b" ] || continue
  [ "$(basename "$b")" = run.sh ] && continue
  echo "== $(basename "$b")"
  case $b in
    *.py) python3 "$b" "${1:-build}" ;;
    *) bash "$b" "${1:-build}" ;;
  esac
done
