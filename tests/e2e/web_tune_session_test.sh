#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The tune on the web page in headless Chromium (tests/web/tune_session_test.js).
source "$(dirname "$0")/web_lib.sh"
run_web_test tune_session_test.js
