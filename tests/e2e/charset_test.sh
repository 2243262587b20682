#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A UTF-8 terminal behind a C locale: the program asks the terminal how it decodes, so the
# logo, the box and the menu show as their code page 437 glyphs, not as raw bytes.
source "$(dirname "$0")/lib.sh"

start 80 25 LANG=C LC_ALL=C
wait_for_menu
expect_eq "$(row 1)" "$(printf '▄%.0s' {1..80})" "the logo's top edge"
expect_eq "$(cols 11 1 1)$(cols 11 80 80)" "██" "the logo's bottom corners"
expect_eq "$(cols 15 28 54)" "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█" "box top"
expect_eq "$(cols 21 28 54)" "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█" "box bottom"
expect_eq "$(cols 16 28 54)" "[..EyE am a ANSI artist!..]" "first item"
expect_eq "$(row 25)" "    KyX Application Generator   | 57600 8N1 COM 2|   ANSI-BBS   |         v 1.2" "status bar"
keys Up Enter
status=$(wait_exit 20)
expect_eq "$status" 0 "exit status"
expect_terminal_restored
echo PASS
