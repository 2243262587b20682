// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/unsaved.h"

#include <string>

#include "console/conio.h"
#include "show/colours.h"
#include "show/effects.h"

namespace {

constexpr int first_text_row = 4;
constexpr int last_text_row = 22;

// Writes `text` from column `x` of row `y`, cut at the window's edge so that it never wraps.
void writeclipped(const std::string& text, int x, int y) {
  gotoxy(x, y);
  for (std::size_t i = 0; i < text.size() && x + static_cast<int>(i) <= 80; ++i)
    putch(static_cast<unsigned char>(text[i]));
}

// Takes every key typed before now: the screen just drawn waits for a key pressed after it
// showed, so that an Enter too many in the last field does not take it away unread.
void dropkeystypedahead() {
  while (bioskey(_KEYBRD_READY) != 0) bioskey(_KEYBRD_READ);
}

}  // namespace

void warnunsaved(const AnswerFile& file) {
  color(white, black);
  writeclipped(file.name + " cannot be written: " + file.failure, 7, 13);
  color(light_grey, black);
  writeclipped("Your answers will be shown to you at the end.", 7, 14);
}

void showunsaved(const AnswerFile& file) {
  clrscr();
  color(white, black);
  writeclipped("Your answers could not be saved to " + file.name + ": " + file.failure, 1, 1);
  color(light_grey, black);
  writeclipped("Here they are: copy them down and send them to us with your samples.", 1, 2);
  int row = first_text_row;
  std::string line;
  for (char c : file.text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (row <= last_text_row) writeclipped(line, 1, row++);
    line.clear();
  }
  if (!line.empty() && row <= last_text_row) writeclipped(line, 1, row);
  // This screen is the applicant's only record of his answers.
  dropkeystypedahead();
  dofancywait();
}
