// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/forms.h"

#include <vector>

#include "console/conio.h"
#include "console/console.h"
#include "show/answer_file.h"
#include "show/form_table.h"
#include "show/prompts.h"
#include "show/unsaved.h"
#include "template.h"

namespace {

// Runs the application forms from the tables in form_table.h. drawform lays a form's lines over
// the background, and runform then reads each field into one buffer that the next answer
// overwrites, writing each answer to the file before the next is read. A failed file does not stop
// the questions.
void drawform(const Form& form) {
  clrscr();
  puttext(1, 1, 80, 24, TEMPLATE);
  for (const FormLine& line : form.lines) writeq(line.text, line.column, line.row);
}

// Runs a form from its drawing, by the form's own drawing routine, to its closed file.
bool runform(const Form& form, void (*draw)()) {
  console::enter(Scene::form);
  std::vector<char> answer(answer_size);
  draw();
  AnswerFile file = create_answer_file(form.filename);
  if (!file.failure.empty()) warnunsaved(file);
  for (const Field& field : form.fields) {
    readans(answer.data(), field.length_byte, field.column, field.row);
    // The warning is given only when a write turns a good file into a failed one. If creation had
    // already failed, no second notice is drawn.
    const bool was_fine = file.failure.empty();
    write_answer_line(file, field.format, answer.data());
    if (was_fine && !file.failure.empty()) warnunsaved(file);
  }
  close_answer_file(file);
  // Tested after the close, so a failure recorded there also leads to showunsaved.
  if (file.failure.empty()) return true;
  showunsaved(file);
  return false;
}

}  // namespace

void drawansi() {
  drawform(ansi_form);
}
void drawvga() {
  drawform(vga_form);
}
void drawcoder() {
  drawform(coder_form);
}
void drawmusic() {
  drawform(music_form);
}

bool ansi() {
  return runform(ansi_form, drawansi);
}
bool vga() {
  return runform(vga_form, drawvga);
}
bool coder() {
  return runform(coder_form, drawcoder);
}
bool music() {
  return runform(music_form, drawmusic);
}
