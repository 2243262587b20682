# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the window's benchmarks: the window tests' work directory and virtual X display
# (Xvfb) of their own, both gone when the script ends, as is the program it last started
# (APP_PID). Sourced after BUILD is set; sets WORK, XVFB_PID and DISPLAY.
BUILD_DIR=$BUILD
KYXAPP=${KYXAPP:-$BUILD/kyxapp}
source "$ROOT/tests/e2e/window_lib.sh"
start_display
