// SPDX-License-Identifier: GPL-2.0-or-later
// The conio-style text console: screen, text window, colours, cursor, keyboard and delay,
// with their DOS meaning. Positions are 1-based (column, row); except in window() and
// puttext() they are relative to the current text window.
#pragma once

#include <cstdint>

void window(int left, int top, int right, int bottom);
void gotoxy(int x, int y);
int wherex();
int wherey();
void textcolor(int color);
void textbackground(int color);
int putch(int c);
int cputs(const char* s);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void clrscr();
int puttext(int left, int top, int right, int bottom, const void* cells);
// The cursor shapes of _setcursortype.
inline constexpr int _NOCURSOR = 0;
inline constexpr int _SOLIDCURSOR = 1;
inline constexpr int _NORMALCURSOR = 2;
void _setcursortype(int type);
// The commands of bioskey, as the keyboard BIOS numbers them (INT 16h functions 00h and 01h):
// read takes the oldest key from the queue, waiting for one if need be; ready answers it
// without taking it, or 0 if none. Both give the 83-key keyboard's codes: the grey keys as
// the keypad's (grey Up 0x4800), and they pass over the keys only the enhanced keyboard has
// (F11, F12, Ctrl-Up, Alt-Enter, ...), which are taken from the queue unseen.
inline constexpr int _KEYBRD_READ = 0;
inline constexpr int _KEYBRD_READY = 1;
int bioskey(int cmd);
int getch();
void delay(unsigned ms);
// Line input into buf (capacity in buf[0]), its keys read as getch reads them: printable
// characters are stored and echoed,
// Backspace and Left erase, Enter ends; control characters and extended keys are not taken.
char* cgets(char* buf);
