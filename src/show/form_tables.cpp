// SPDX-License-Identifier: GPL-2.0-or-later
// The four questionnaires. Every field sits on the first dot of its bracket. The lines at
// column 7 are 68 characters long but for the musician's row-21 line: 69, its last blank
// covering the frame cell in column 75.
#include <initializer_list>

#include "show/background.h"
#include "show/form_table.h"

namespace {

// Fields that several forms share, with their places.
constexpr Field real_name_field{18, 19, 16, "Real name: %s\n"};
// The first number is the length byte that readans hands to cgets. It is one more than the dots in
// the bracket, because it counts the closing zero: 3 for the two dots of the age. Column and row
// follow, both counted from 1. A bracket made wider on its form line needs a larger number here.
constexpr Field age_field{3, 13, 17, "Age: %s\n"};
constexpr Field phone_field{13, 24, 18, "Phone: %s\n"};
constexpr Field email_field{22, 15, 19, "Email address: %s\n"};
// The bracket is in the right half of email_line. Its first dot is the 44th character of a line
// that starts at column 7, so the column is 7 + 43 = 50; its 23 dots give the length byte 24.
constexpr Field affils_field{24, 50, 19, "Affils: %s\n"};
// The word "References:" stands on row 21, but the bracket it belongs to is on row 22, at the
// right of last_words_line.
constexpr Field references_field{30, 44, 22, "References: %s\n"};
constexpr Field last_words_field{51, 15, 23, "Last Words: %s\n"};

// runform asks for the fields in this order and writes the answers in the same order: down the
// left half of the form, then down the right half, then the last words. The first format also
// carries the title and a blank line, so the handle has to stay first. Each format takes one %s,
// the answer.
constexpr Field ansi_fields[] = {
    {21, 16, 15, "Kyx ANSI application\n\nHandle: %s\n"},
    real_name_field,
    age_field,
    {3, 34, 17, "Years Drawing: %s\n"},
    phone_field,
    email_field,
    {3, 33, 21, "Number of pics: %s\n"},
    {2, 50, 16, "Logos:  %s\n"},
    {2, 72, 16, "Pics:   %s\n"},
    affils_field,
    references_field,
    last_words_field,
};

constexpr Field vga_fields[] = {
    {21, 16, 15, "Kyx VGA application\n\nHandle: %s\n"},
    real_name_field,
    age_field,
    {3, 34, 17, "Years Drawing: %s\n"},
    phone_field,
    email_field,
    {3, 33, 21, "Number of pics: %s\n"},
    {2, 56, 16, "Hand Drawn:  %s\n"},
    {2, 72, 16, "Rendered:   %s\n"},
    affils_field,
    references_field,
    last_words_field,
};

// The affils field is the coder's own because his bracket sits on row 20, not 19. His row-21
// amount starts at column 34, one to the right of the artists' 33, as the text before that bracket
// is one character longer.
constexpr Field coder_fields[] = {
    {21, 16, 15, "Kyx CODER application\n\nHandle: %s\n"},
    real_name_field,
    age_field,
    {3, 34, 17, "Years Coding: %s\n"},
    phone_field,
    email_field,
    {3, 34, 21, "Number of loaders: %s\n"},
    {2, 56, 16, "Text loaders: %s\n"},
    {2, 66, 16, "VGA  loaders: %s\n"},
    {2, 56, 17, "Mods        : %s\n"},
    {2, 66, 17, "Apps        : %s\n"},
    {24, 50, 20, "Affils: %s\n"},
    references_field,
    last_words_field,
};

// The amount on row 21 starts at column 34, as on the coder's form, while the four one-letter
// brackets sit one column to the left of the coder's.
constexpr Field music_fields[] = {
    {21, 16, 15, "Kyx MUSIC application\n\nHandle: %s\n"},
    real_name_field,
    age_field,
    {3, 34, 17, "Years Composing: %s\n"},
    phone_field,
    email_field,
    {3, 34, 21, "Number of pieces: %s\n"},
    {2, 55, 16, "Mods:  %s\n"},
    {2, 65, 16, "S3M:   %s\n"},
    {2, 55, 17, "HSC:   %s\n"},
    {2, 65, 17, "XM:    %s\n"},
    affils_field,
    references_field,
    last_words_field,
};

// Lines that several forms share.
constexpr FormLine artist_age_line{
    7, 17, "Age: [..]  Years Drawing: [..]                                      "};
constexpr FormLine phone_line{
    7, 18, "Phone Number:   [............]      What past/present affils do you "};
constexpr FormLine email_line{
    7, 19, "Email: [.....................]      have? [.......................] "};
constexpr FormLine artist_amount_line{
    7, 20, "Amount of art you can make in                                       "};
constexpr FormLine artist_period_line{
    7, 21, "a two month period:      [..]                  References:          "};
// This line holds two things: the label of the bracket on row 23 and, from column 43, the bracket
// of references_field.
constexpr FormLine last_words_line{
    7, 22, "       Last words:                  [.............................] "};
constexpr FormLine last_words_bracket{14, 23,
                                      "[..................................................]"};

// The outer braces are the std::array and the inner ones the plain array inside it; both are
// needed because the elements are braced lists themselves. The nine lines take rows 15 to 23, one
// each.
constexpr std::array<FormLine, 9> ansi_lines{
    {{7, 15, "Handle: [....................]        What type of ansi do you do?  "},
     {7, 16, "Real Name: [.................]      Logos [.]  Full-length pics [.] "},
     artist_age_line,
     phone_line,
     email_line,
     artist_amount_line,
     artist_period_line,
     last_words_line,
     last_words_bracket}};

constexpr std::array<FormLine, 9> vga_lines{
    {{7, 15, "Handle: [....................]        What type of VGA do you do?   "},
     {7, 16, "Real Name: [.................]      Hand Drawn: [.]   Rendered: [.] "},
     artist_age_line,
     phone_line,
     email_line,
     artist_amount_line,
     artist_period_line,
     last_words_line,
     last_words_bracket}};

// The artists' rows 18 to 21 are not reused here: the loader questions fill row 17 on the right,
// which moves the affils question down to rows 19 and 20.
constexpr std::array<FormLine, 9> coder_lines{
    {{7, 15, "Handle: [....................]      What type of loaders can you do?"},
     {7, 16, "Real Name: [.................]             Text [.]  VGA  [.]       "},
     {7, 17, "Age: [..]   Years Coding: [..]             Mods [.]  Apps [.]       "},
     {7, 18, "Phone Number:   [............]                                      "},
     {7, 19, "Email: [.....................]      What past/present affils do you "},
     {7, 20, "Number of submissions you can       have? [.......................] "},
     {7, 21, "make in two months:       [..]                 References:          "},
     last_words_line,
     last_words_bracket}};

constexpr std::array<FormLine, 9> music_lines{
    {{7, 15, "Handle: [....................]      What type of music do you make? "},
     {7, 16, "Real Name: [.................]            MODs [.]   S3M [.]        "},
     {7, 17, "Age: [..]  Years Writing: [..]            HSC  [.]   XM  [.]        "},
     phone_line,
     email_line,
     {7, 20, "Amount of music you can make                                        "},
     {7, 21, "in a two month period:    [..]                  References:          "},
     last_words_line,
     last_words_bracket}};

// A form line may only cover blank cells of the background, but for the musician's row-21
// line, whose last blank lands on the frame cell in column 75: the build refuses any other.
constexpr bool covers_only_blank_cells(const std::array<FormLine, 9>& lines, bool may_cover_75_21) {
  // Without the exemption the column passed is 0, which names no cell since columns count from 1,
  // so no cell is let off.
  for (const FormLine& line : lines)
    if (!on_blank_cells(line.text, line.column, line.row, may_cover_75_21 ? 75 : 0, 21))
      return false;
  return true;
}
static_assert(covers_only_blank_cells(ansi_lines, false));
static_assert(covers_only_blank_cells(vga_lines, false));
static_assert(covers_only_blank_cells(coder_lines, false));
static_assert(covers_only_blank_cells(music_lines, true));
// This keeps the exemption from outliving its need: should the musician's row-21 line be cut to 68
// characters, it would end at 7 + 68 - 1 = 74 and the build would stop here.
static_assert(!covers_only_blank_cells(music_lines, false),
              "the musician's line reaches column 75");

// The forms read every answer into one buffer of answer_size bytes: the largest length byte
// of any field and the two bytes the line input puts before the text.
constexpr int largest_length_byte(std::initializer_list<std::span<const Field>> tables) {
  // The tables have 12 or 14 fields, so they come as spans, which lets arrays of different lengths
  // share one list. With no tables the result is 0.
  int largest = 0;
  for (std::span<const Field> fields : tables)
    for (const Field& field : fields)
      largest = field.length_byte > largest ? field.length_byte : largest;
  return largest;
}
// The longest field is the last words, with 51, so answer_size has to be 53. The test is for
// equality: a longer field, or a shorter longest one, stops the build until answer_size follows.
static_assert(largest_length_byte({ansi_fields, vga_fields, coder_fields, music_fields}) + 2 ==
              answer_size);

}  // namespace

const Form ansi_form{"ansi.app", ansi_lines, ansi_fields};

const Form vga_form{"vga.app", vga_lines, vga_fields};

const Form coder_form{"coder.app", coder_lines, coder_fields};

const Form music_form{"music.app", music_lines, music_fields};
