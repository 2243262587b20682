#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The show on a web page in headless Chromium (tests/web/page_test.js).
source "$(dirname "$0")/web_lib.sh"
run_web_test page_test.js
