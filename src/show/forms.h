// SPDX-License-Identifier: GPL-2.0-or-later
// The four application forms. Each draws its questions over the background screen, reads
// its fields in order and writes one line per answer to its file. Each returns whether the
// answers reached the file; when they did not, the applicant has been told and shown them.
#pragma once

void drawansi();
void drawvga();
void drawcoder();
void drawmusic();

bool ansi();
bool vga();
bool coder();
bool music();
