#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The web server's limits and refusals, from raw sockets (tests/web/abuse_test.py).
set -euo pipefail
python3 "$(dirname "$0")/../web/abuse_test.py"
