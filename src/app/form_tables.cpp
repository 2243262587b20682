// The four questionnaires. Every field sits on the first dot of its bracket; the lines at
// column 7 are 68 characters, but the musician's row-21 line, whose last blank covers the
// frame cell in column 75.
#include "app/background.h"
#include "app/form.h"

namespace {

// Each entry holds a size, the column and row of the first dot, and the text for the file. The
// size is one more than the dots: 21 for the handle's 20, 2 for a single dot. "Handle: [" starts
// at column 7, so its bracket is in column 15 and the first dot in 16. The first entry also
// carries the file's title, so it has to stay first. The order is not top to bottom: row 21 comes
// before the choices on row 16.
constexpr Field ansi_fields[] = {
    {21, 16, 15, "Kyx ANSI application\n\nHandle: %s\n"},
    {18, 19, 16, "Real name: %s\n"},
    {3, 13, 17, "Age: %s\n"},
    {3, 34, 17, "Years Drawing: %s\n"},
    {13, 24, 18, "Phone: %s\n"},
    {22, 15, 19, "Email address: %s\n"},
    {3, 33, 21, "Number of pics: %s\n"},
    {2, 50, 16, "Logos:  %s\n"},
    {2, 72, 16, "Pics:   %s\n"},
    {24, 50, 19, "Affils: %s\n"},
    {30, 44, 22, "References: %s\n"},
    {51, 15, 23, "Last Words: %s\n"},
};

// Placed as the ANSI fields are, but for the first choice: "Hand Drawn: " starts at column 43 and
// is 12 characters long, which puts its bracket in 55 and its dot in 56.
constexpr Field vga_fields[] = {
    {21, 16, 15, "Kyx VGA application\n\nHandle: %s\n"},
    {18, 19, 16, "Real name: %s\n"},
    {3, 13, 17, "Age: %s\n"},
    {3, 34, 17, "Years Drawing: %s\n"},
    {13, 24, 18, "Phone: %s\n"},
    {22, 15, 19, "Email address: %s\n"},
    {3, 33, 21, "Number of pics: %s\n"},
    {2, 56, 16, "Hand Drawn:  %s\n"},
    {2, 72, 16, "Rendered:   %s\n"},
    {24, 50, 19, "Affils: %s\n"},
    {30, 44, 22, "References: %s\n"},
    {51, 15, 23, "Last Words: %s\n"},
};

// Four choices on two rows make fourteen fields against twelve above. The affiliations sit on row
// 20 here, since "have?" is one row lower in coder_lines.
constexpr Field coder_fields[] = {
    {21, 16, 15, "Kyx CODER application\n\nHandle: %s\n"},
    {18, 19, 16, "Real name: %s\n"},
    {3, 13, 17, "Age: %s\n"},
    {3, 34, 17, "Years Coding: %s\n"},
    {13, 24, 18, "Phone: %s\n"},
    {22, 15, 19, "Email address: %s\n"},
    {3, 34, 21, "Number of loaders: %s\n"},
    {2, 56, 16, "Text loaders: %s\n"},
    {2, 66, 16, "VGA  loaders: %s\n"},
    {2, 56, 17, "Mods        : %s\n"},
    {2, 66, 17, "Apps        : %s\n"},
    {24, 50, 20, "Affils: %s\n"},
    {30, 44, 22, "References: %s\n"},
    {51, 15, 23, "Last Words: %s\n"},
};

// The words for the file are separate from those on the screen: "Years Writing" there is "Years
// Composing" here.
constexpr Field music_fields[] = {
    {21, 16, 15, "Kyx MUSIC application\n\nHandle: %s\n"},
    {18, 19, 16, "Real name: %s\n"},
    {3, 13, 17, "Age: %s\n"},
    {3, 34, 17, "Years Composing: %s\n"},
    {13, 24, 18, "Phone: %s\n"},
    {22, 15, 19, "Email address: %s\n"},
    {3, 34, 21, "Number of pieces: %s\n"},
    {2, 55, 16, "Mods:  %s\n"},
    {2, 65, 16, "S3M:   %s\n"},
    {2, 55, 17, "HSC:   %s\n"},
    {2, 65, 17, "XM:    %s\n"},
    {24, 50, 19, "Affils: %s\n"},
    {30, 44, 22, "References: %s\n"},
    {51, 15, 23, "Last Words: %s\n"},
};

// Shared by the four forms, whose last field starts at column 15, row 23. It starts at column 14,
// right under its label "Last words:" on row 22.
constexpr FormLine last_words_bracket{14, 23,
                                      "[..................................................]"};

// A character added or taken out left of a bracket moves that bracket, and its entry in
// ansi_fields has to move with it: the assertions below look at the lines alone, not at the
// fields.
constexpr std::array<FormLine, 9> ansi_lines{
    {{7, 15, "Handle: [....................]        What type of ansi do you do?  "},
     {7, 16, "Real Name: [.................]      Logos [.]  Full-length pics [.] "},
     {7, 17, "Age: [..]  Years Drawing: [..]                                      "},
     {7, 18, "Phone Number:   [............]      What past/present affils do you "},
     {7, 19, "Email: [.....................]      have? [.......................] "},
     {7, 20, "Amount of art you can make in                                       "},
     {7, 21, "a two month period:      [..]                  References:          "},
     {7, 22, "       Last words:                  [.............................] "},
     last_words_bracket}};

constexpr std::array<FormLine, 9> vga_lines{
    {{7, 15, "Handle: [....................]        What type of VGA do you do?   "},
     {7, 16, "Real Name: [.................]      Hand Drawn: [.]   Rendered: [.] "},
     {7, 17, "Age: [..]  Years Drawing: [..]                                      "},
     {7, 18, "Phone Number:   [............]      What past/present affils do you "},
     {7, 19, "Email: [.....................]      have? [.......................] "},
     {7, 20, "Amount of art you can make in                                       "},
     {7, 21, "a two month period:      [..]                  References:          "},
     {7, 22, "       Last words:                  [.............................] "},
     last_words_bracket}};

constexpr std::array<FormLine, 9> coder_lines{
    {{7, 15, "Handle: [....................]      What type of loaders can you do?"},
     {7, 16, "Real Name: [.................]             Text [.]  VGA  [.]       "},
     {7, 17, "Age: [..]   Years Coding: [..]             Mods [.]  Apps [.]       "},
     {7, 18, "Phone Number:   [............]                                      "},
     {7, 19, "Email: [.....................]      What past/present affils do you "},
     {7, 20, "Number of submissions you can       have? [.......................] "},
     {7, 21, "make in two months:       [..]                 References:          "},
     {7, 22, "       Last words:                  [.............................] "},
     last_words_bracket}};

// The line on row 21 has 69 characters, one more than its neighbours, and so ends in column 7 + 69
// - 1 = 75.
constexpr std::array<FormLine, 9> music_lines{
    {{7, 15, "Handle: [....................]      What type of music do you make? "},
     {7, 16, "Real Name: [.................]            MODs [.]   S3M [.]        "},
     {7, 17, "Age: [..]  Years Writing: [..]            HSC  [.]   XM  [.]        "},
     {7, 18, "Phone Number:   [............]      What past/present affils do you "},
     {7, 19, "Email: [.....................]      have? [.......................] "},
     {7, 20, "Amount of music you can make                                        "},
     {7, 21, "in a two month period:    [..]                  References:          "},
     {7, 22, "       Last words:                  [.............................] "},
     last_words_bracket}};

// A form line may only cover blank cells of the background, but for the musician's row-21
// line, whose last blank lands on the frame cell in column 75: the build refuses any other.
constexpr bool covers_only_blank_cells(const std::array<FormLine, 9>& lines, bool may_cover_75_21) {
  // Columns count from 1, so the column 0 passed without the exception matches no cell and exempts
  // nothing.
  for (const FormLine& line : lines)
    if (!on_blank_cells(line.text, line.column, line.row, may_cover_75_21 ? 75 : 0, 21))
      return false;
  return true;
}
static_assert(covers_only_blank_cells(ansi_lines, false));
static_assert(covers_only_blank_cells(vga_lines, false));
static_assert(covers_only_blank_cells(coder_lines, false));
static_assert(covers_only_blank_cells(music_lines, true));
// Shows that the exception is still needed: were the line cut to 68 characters, it would end in
// column 74, this would fail, and the `true` above could become `false`.
static_assert(!covers_only_blank_cells(music_lines, false),
              "the musician's line reaches column 75");

}  // namespace

// The name is cut at its last dot by trade_of in app/door.cpp, so "ansi.app" is logged as the
// trade "ansi".
const Form ansi_form{"ansi.app", ansi_lines, ansi_fields};

const Form vga_form{"vga.app", vga_lines, vga_fields};

const Form coder_form{"coder.app", coder_lines, coder_fields};

const Form music_form{"music.app", music_lines, music_fields};
