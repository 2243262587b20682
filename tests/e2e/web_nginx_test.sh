#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The page through Debian's nginx as a reverse proxy (tests/web/nginx_test.js).
source "$(dirname "$0")/web_lib.sh"
run_web_test nginx_test.js
