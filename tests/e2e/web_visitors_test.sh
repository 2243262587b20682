#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The page for every visitor (phones, scaled screens, small windows, the browser's own keys,
# screen readers) in headless Chromium (tests/web/visitors_test.js).
source "$(dirname "$0")/web_lib.sh"
run_web_test visitors_test.js
