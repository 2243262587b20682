#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The tune on the web page in headless Chromium (tests/web/page_tune_browser.mjs).
source "$(dirname "$0")/web_lib.sh"
run_web_test page_tune_browser.mjs
