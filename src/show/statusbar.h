// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Draws the status line on screen row 25 in yellow on blue; leaves the cursor at (1, 1).
void statusbar();
