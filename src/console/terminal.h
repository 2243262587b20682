// The terminal as the program's screen and keyboard.
#pragma once

// Takes over the controlling terminal for the rest of the run and makes it the active
// console: raw mode, the screen drawn from the top-left corner, keys decoded into BIOS
// codes. Every end of the process gives the terminal back as it found it, with the last
// screen left visible and the shell prompt on a fresh line below it; Ctrl-C, SIGTERM and
// SIGHUP end the run with 128 + the signal's number, Ctrl-Z suspends it. When standard input
// or output is not a terminal, prints one line on stderr and exits with status 1 before it
// touches anything.
void open_terminal_console();
