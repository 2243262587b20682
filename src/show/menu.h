// SPDX-License-Identifier: GPL-2.0-or-later
// The trade menu: five items in a box, a highlight moved with Up and Down, Enter to choose.
#pragma once

inline constexpr int choice_slot = 30;
// The item texts, 27 characters each in slots of 30 bytes.
extern const char choices[][choice_slot];
// The index of the last item, 4: not the number of items, which is one more. The menu draws
// items 0 to numchoices and its highlight wraps at both ends of that range.
extern int numchoices;

// Draws the box edges and the five items in light grey; no item highlighted.
void drawmenu();
// Lets the applicant choose; returns the index of the item on which Enter was pressed:
// 0 ANSI artist, 1 VGA artist, 2 coder, 3 musician, 4 done.
int selectapp();
