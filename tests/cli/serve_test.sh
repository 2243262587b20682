#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# kyxapp --serve as a command: refusals before anything listens (one line on stderr, status
# 2 for bad usage, 1 for a port that is taken), and its end on SIGINT or SIGTERM (status 0).
set -euo pipefail
# shellcheck source=tests/cli/lib.sh
source "$(dirname "$0")/lib.sh"
KYXAPP=${KYXAPP:?the program to test}
WORK=$(mktemp -d /tmp/kyxapp-cli-serve-XXXXXX)
busy_pid=
trap '[ -z "$busy_pid" ] || kill "$busy_pid" 2>/dev/null; rm -rf "$WORK"' EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits until something listens on port $1.
wait_listening() {
  for _ in $(seq 100); do
    (exec 3<> "/dev/tcp/127.0.0.1/$1") 2> /dev/null && return 0
    sleep 0.05
  done
  return 1
}

# A port that is taken, by the server itself.
busy=$(free_port)
"$KYXAPP" --serve="$busy" --directory="$WORK" 2> /dev/null &
busy_pid=$!
wait_listening "$busy" || fail "the server does not listen"

# args | exit status | stderr
while IFS='|' read -r args status err; do
  args=$(echo "$args" | xargs) status=$(echo "$status" | xargs) err=$(echo "$err" | sed 's/^ *//')
  err=${err//BUSY/$busy}
  set +e
  # shellcheck disable=SC2086  # the arguments are split as a shell splits them
  timeout 10 "$KYXAPP" ${args//BUSY/$busy} < /dev/null > "$WORK/out" 2> "$WORK/err"
  got=$?
  set -e
  [ "$got" = "$status" ] || fail "kyxapp $args: exit status $got, expected $status"
  [ "$(cat "$WORK/err")" = "$err" ] || fail "kyxapp $args: stderr [$(cat "$WORK/err")], expected [$err]"
  [ ! -s "$WORK/out" ] || fail "kyxapp $args: wrote to stdout"
done <<'CASES'
--serve=BUSY                     | 1 | kyxapp: cannot listen on 127.0.0.1 port BUSY: Address already in use
--serve=localhost:8080           | 2 | kyxapp: cannot serve on 'localhost': not an IP address (see 'kyxapp --help')
--serve=999.1.1.1:8080           | 2 | kyxapp: cannot serve on '999.1.1.1': not an IP address (see 'kyxapp --help')
--serve=0                        | 2 | kyxapp: option '--serve' takes [ADDR:]PORT, PORT from 1 to 65535, not '0' (see 'kyxapp --help')
--serve=127.0.0.1:               | 2 | kyxapp: option '--serve' takes [ADDR:]PORT, PORT from 1 to 65535, not '127.0.0.1:' (see 'kyxapp --help')
--serve=8080 --window            | 2 | kyxapp: a web server shows its screens on the page, not in a window (see 'kyxapp --help')
--serve=8080 --door=DOOR32.SYS   | 2 | kyxapp: a web server cannot be a door (see 'kyxapp --help')
--max-sessions=3                 | 2 | kyxapp: options '--max-sessions', '--allow-origin' and '--trust-proxy' are for the web page: add --serve (see 'kyxapp --help')
--serve=8080 --max-sessions=0    | 2 | kyxapp: option '--max-sessions' takes a whole number from 1 to 10000, not '0' (see 'kyxapp --help')
--serve=8080 --allow-origin=evil | 2 | kyxapp: option '--allow-origin' takes an origin such as https://example.org, not 'evil' (see 'kyxapp --help')
CASES

# A directory the server could not write its visitors' answers in: for root, who writes in
# any, a read-only one where there is one.
mkdir -m 555 "$WORK/ro"
ro="$WORK/ro"
[ "$(id -u)" != 0 ] || ro=/proc/sys
if python3 -c 'import os, sys; sys.exit(os.access(sys.argv[1], os.W_OK))' "$ro"; then
  set +e
  timeout 10 "$KYXAPP" --serve=8080 --directory="$ro" < /dev/null > "$WORK/out" 2> "$WORK/err"
  got=$?
  set -e
  [ "$got" = 2 ] || fail "an unwritable directory: exit status $got, expected 2"
  case "$(cat "$WORK/err")" in
    "kyxapp: cannot use '$ro' for the answer file: "?*" (see 'kyxapp --help')") ;;
    *) fail "an unwritable directory: stderr [$(cat "$WORK/err")]" ;;
  esac
fi

# SIGINT and SIGTERM end it with status 0; afterwards the port is free again.
kill -TERM "$busy_pid"
set +e
wait "$busy_pid"
got=$?
set -e
busy_pid=
[ "$got" = 0 ] || fail "SIGTERM: status $got"
port=$(free_port)
"$KYXAPP" --serve="[::1]:$port" --directory="$WORK" 2> "$WORK/err" &
pid=$!
for _ in $(seq 100); do
  (exec 3<> "/dev/tcp/::1/$port") 2> /dev/null && break
  sleep 0.05
done
kill -INT "$pid"
set +e
wait "$pid"
got=$?
set -e
[ "$got" = 0 ] || fail "SIGINT on [::1]: status $got ($(cat "$WORK/err"))"

finish
