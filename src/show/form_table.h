// SPDX-License-Identifier: GPL-2.0-or-later
// What makes one application form: its nine screen lines, its fields in the order they are
// read, and the file the answers go to.
#pragma once

#include <array>
#include <span>

struct FormLine {
  int column{0};
  int row{0};
  const char* text{""};
};

struct Field {
  int length_byte{0};  // the field takes length_byte - 1 characters
  int column{0};
  int row{0};
  const char* format{""};  // the line written to the file; "%s" is the answer
};

struct Form {
  const char* filename{""};
  std::array<FormLine, 9> lines{};
  std::span<const Field> fields{};
};

extern const Form ansi_form;
extern const Form vga_form;
extern const Form coder_form;
extern const Form music_form;

// The largest length byte of any field, plus the two bytes the line input needs.
inline constexpr int answer_size = 51 + 2;
