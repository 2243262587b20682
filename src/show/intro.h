// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The opening show: a modem dials the board, the logo comes up, a login types itself and is
// wiped, and the menu box is drawn.
void dialandconnect();
