// SPDX-License-Identifier: GPL-2.0-or-later
// The four forms: their screens over the background, their fields, and their answer files
// byte for byte.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/conio.h"
#include "console/console.h"
#include "screen_text.h"
#include "show/colours.h"
#include "show/form_table.h"
#include "show/forms.h"
#include "show/keycodes.h"
#include "temp_dir.h"
#include "template.h"
#include "virtual_backend.h"

namespace {

// Runs the four application forms on a virtual console with scripted keys, then compares the
// screen and the answer file with what is expected. A table pairs each form's data with its
// drawing routine, its run routine and its label lines, and expected_file turns one row of it plus
// a list of answers into the text of a whole file. A test queues its keys first and then calls the
// run routine, which reads them field by field. Where a test needs a fresh screen or key queue it
// builds another backend and sets the window to rows 1 to 24 before the form is drawn.
struct Trade {
  const char* name;
  const Form& form;
  void (*draw)();
  bool (*run)();
  // The file's lines with every answer empty: a heading, a blank line, one label a field.
  std::vector<std::string> labels;
};

const std::string crlf = "\r\n";

// The file a run of `t` writes: the heading, then each label followed by its answer.
std::string expected_file(const Trade& t, const std::vector<std::string>& answers) {
  // The two extra labels are the heading and the blank line, so 12 answers need 14 labels. A
  // mismatch fails here without stopping the test, which is why the loop below also checks the
  // label index.
  EXPECT_EQ(t.labels.size(), answers.size() + 2);
  std::string s = t.labels[0] + crlf + t.labels[1] + crlf;
  for (std::size_t i = 0; i < answers.size() && i + 2 < t.labels.size(); ++i)
    s += t.labels[i + 2] + answers[i] + crlf;
  return s;
}

// One empty string for each field, which is what Enter alone in a field must leave in the file.
std::vector<std::string> empty_answers(const Trade& t) {
  return std::vector<std::string>(t.form.fields.size());
}

// Later tests pick rows by index, trades[0] for ansi and trades[2] for coder, so the order must
// stay. The spacing inside each label counts, because the files are compared as whole strings.
const Trade trades[] = {
    {"ansi",
     ansi_form,
     drawansi,
     ansi,
     {"Kyx ANSI application", "",
      "Handle: ", "Real name: ", "Age: ", "Years Drawing: ", "Phone: ", "Email address: ",
      "Number of pics: ", "Logos:  ", "Pics:   ", "Affils: ", "References: ", "Last Words: "}},
    {"vga",
     vga_form,
     drawvga,
     vga,
     {"Kyx VGA application", "", "Handle: ", "Real name: ", "Age: ", "Years Drawing: ", "Phone: ",
      "Email address: ", "Number of pics: ", "Hand Drawn:  ", "Rendered:   ", "Affils: ",
      "References: ", "Last Words: "}},
    {"coder",
     coder_form,
     drawcoder,
     coder,
     {"Kyx CODER application", "", "Handle: ", "Real name: ", "Age: ", "Years Coding: ", "Phone: ",
      "Email address: ", "Number of loaders: ", "Text loaders: ", "VGA  loaders: ",
      "Mods        : ", "Apps        : ", "Affils: ", "References: ", "Last Words: "}},
    {"music",
     music_form,
     drawmusic,
     music,
     {"Kyx MUSIC application", "", "Handle: ", "Real name: ", "Age: ", "Years Composing: ",
      "Phone: ", "Email address: ", "Number of pieces: ", "Mods:  ", "S3M:   ", "HSC:   ",
      "XM:    ", "Affils: ", "References: ", "Last Words: "}},
};

struct FormsTest : InTempDir {
  VirtualBackend vc;
  void SetUp() override {
    InTempDir::SetUp();
    // Row 25 lies outside the window set next, so the status text is written while the whole
    // screen can still be addressed.
    statusbar_row();
    window(1, 1, 80, 24);
  }
  static void statusbar_row() {
    textbackground(1);
    gotoxy(1, 25);
    cputs("status");
    textbackground(0);
  }
};

TEST_F(FormsTest, EmptyAnswersGiveTheLabelsAndFullAnswersFillEveryField) {
  for (const Trade& t : trades) {
    SCOPED_TRACE(t.name);
    {
      VirtualBackend empty;
      for (std::size_t i = 0; i < t.form.fields.size(); ++i) empty.type_text("\r");
      window(1, 1, 80, 24);
      EXPECT_TRUE(t.run());
      EXPECT_EQ(read_file(t.form.filename), expected_file(t, empty_answers(t)));
    }
    VirtualBackend full;
    std::vector<std::string> answers;  // each field filled to the brim: its length byte less one
    for (const Field& f : t.form.fields) {
      // Five characters more than the length byte are typed and one fewer than it is kept. For
      // Age, with a length byte of 3, eight x's are typed and the file must hold two.
      full.type_text(std::string(f.length_byte + 5, 'x') + "\r");
      answers.emplace_back(f.length_byte - 1, 'x');
    }
    window(1, 1, 80, 24);
    EXPECT_TRUE(t.run());
    const std::string file = read_file(t.form.filename);
    EXPECT_EQ(file, expected_file(t, answers));
    EXPECT_NE(file.find("Last Words: " + std::string(50, 'x') + crlf), std::string::npos);
    EXPECT_NE(file.find(crlf + "Age: xx" + crlf), std::string::npos);
    // A full field must read and drop the surplus characters. If it stopped reading early, they
    // would spill into the fields after it.
    EXPECT_EQ(full.keys_left(), 0u);
  }
}

TEST_F(FormsTest, ARunDrawsItsFormWithTheFormsDrawingRoutine) {
  for (const Trade& t : trades) {
    SCOPED_TRACE(t.name);
    VideoMemory drawn{};
    {
      VirtualBackend drawing;
      window(1, 1, 80, 24);
      t.draw();
      // Taken as a copy, because this backend ends with the block and the run below draws on
      // another one.
      drawn = console::machine().video;
    }
    VirtualBackend running;
    window(1, 1, 80, 24);
    for (std::size_t i = 0; i < t.form.fields.size(); ++i) running.type_text("\r");
    EXPECT_TRUE(t.run());
    // Empty answers write nothing: what stays on the screen is the drawing itself.
    EXPECT_EQ(screen_text(15, 7, 14), "Handle: ");
    EXPECT_TRUE(console::machine().video == drawn);
  }
}

TEST_F(FormsTest, EveryFieldSitsOnTheFirstDotOfItsBracket) {
  for (const Trade& t : trades) {
    SCOPED_TRACE(t.name);
    VirtualBackend vc;
    window(1, 1, 80, 24);
    for (const FormLine& l : t.form.lines) {
      const bool long_line = std::string(t.name) == "music" && l.row == 21;
      // Row 23 spans columns 14 to 65 (52 characters) and the other rows columns 7 to 74 (68),
      // except music's row 21, whose 69 characters reach column 75.
      const std::size_t want = l.row == 23 ? 52 : long_line ? 69 : 68;
      EXPECT_EQ(std::string(l.text).size(), want) << "row " << l.row;
      EXPECT_EQ(l.column, l.row == 23 ? 14 : 7);
    }
    clrscr();
    puttext(1, 1, 80, 24, TEMPLATE);
    for (const FormLine& l : t.form.lines) {
      gotoxy(l.column, l.row);
      cputs(l.text);
    }
    int brackets = 0;
    // Counted on the finished screen, background included, so a bracket that belongs to no field
    // raises the total.
    for (int y = 15; y <= 23; ++y)
      for (int x = 1; x <= 80; ++x) brackets += screen_char(x, y) == '[';
    EXPECT_EQ(brackets, static_cast<int>(t.form.fields.size())) << "every bracket is a field's";
    for (const Field& f : t.form.fields) {
      EXPECT_EQ(screen_char(f.column - 1, f.row), '[') << f.format;
      // There are as many dots as characters the field can hold. A length byte of 3 at column c
      // gives dots at c and c + 1 and the closing bracket at c + 2.
      EXPECT_EQ(screen_text(f.row, f.column, f.column + f.length_byte - 2),
                std::string(f.length_byte - 1, '.'))
          << f.format;
      EXPECT_EQ(screen_char(f.column + f.length_byte - 1, f.row), ']') << f.format;
    }
  }
}

TEST_F(FormsTest, TheFormCoversTheFrameOnlyAtTheMusiciansRow21Cell) {
  struct Case {
    void (*draw)();
    std::uint8_t ch, attr;
  };
  // Column 75 of row 21 shows the background's 0xB0 under three of the forms; music's longer line
  // puts a blank there instead.
  for (Case c : {Case{drawansi, 0xB0, 0x08}, Case{drawvga, 0xB0, 0x08}, Case{drawcoder, 0xB0, 0x08},
                 Case{drawmusic, ' ', 0x08}}) {
    c.draw();
    EXPECT_EQ(screen_char(75, 21), c.ch);
    EXPECT_EQ(screen_attr(75, 21), c.attr);
    for (int y = 1; y <= 24; ++y)
      for (int x = 1; x <= 80; ++x) {
        const bool form_cell =
            (y >= 15 && y <= 22 && x >= 7 && x <= 75) || (y == 23 && x >= 14 && x <= 65);
        if (form_cell) continue;
        // Two bytes a cell, character then attribute, row by row: cell 75,21 starts at (20 * 80 +
        // 74) * 2 = 3348 and its attribute is at 3349.
        const std::size_t i = static_cast<std::size_t>(((y - 1) * 80 + (x - 1)) * 2);
        ASSERT_EQ(screen_char(x, y), TEMPLATE[i]) << x << "," << y;
        ASSERT_EQ(screen_attr(x, y), TEMPLATE[i + 1]) << x << "," << y;
      }
    EXPECT_EQ(screen_text(25, 1, 6), "status") << "the status bar is not touched";
  }
}

TEST_F(FormsTest, ControlAndExtendedKeysInAFieldChangeNeitherTheScreenNorTheFile) {
  // Ctrl-J, Ctrl-G, Tab, Escape, NUL (Ctrl-2), Ctrl-A, a text byte below 0x20 and 0x7F, then
  // Alt+Enter, Alt+comma, Shift+Tab and Ctrl+F1.
  const std::vector<std::uint16_t> noise{key_ctrl_enter, key_ctrl_g,    key_tab,       key_escape,
                                         key_ctrl_2,     key_ctrl_a,    0x0001,        0x007F,
                                         key_alt_enter,  key_alt_comma, key_shift_tab, key_ctrl_f1};
  struct Run {
    VideoMemory screen;
    std::string file;
    int beeps;
  };
  // The first and the last field get "h", an e with acute, "ey" and a Backspace; `between`
  // is typed after each of their keys.
  auto run = [&](const std::vector<std::uint16_t>& between) {
    VirtualBackend v;
    statusbar_row();
    window(1, 1, 80, 24);
    auto field = [&] {
      for (int k : {key_h, key_e_acute, key_e, key_y, key_backspace}) {
        v.type_keys({static_cast<std::uint16_t>(k)});
        for (std::uint16_t n : between) v.type_keys({n});
      }
      v.type_text("\r");
    };
    field();
    // The ansi form has twelve fields. The first and the last are typed in full, so ten Enters
    // pass the ones between.
    for (int i = 1; i < 11; ++i) v.type_text("\r");
    field();
    EXPECT_TRUE(ansi());
    EXPECT_EQ(v.keys_left(), 0u);
    // Screen and file are copied out here, because v ends with this call and the next run writes
    // ansi.app again.
    return Run{console::machine().video, read_file("ansi.app"), v.beeps()};
  };
  const Run plain = run({});
  std::vector<std::string> answers = empty_answers(trades[0]);
  // The Backspace takes the y away, leaving h, the byte 0x82 and e. The literal is split because a
  // hex escape swallows every hex digit after it, so the e would otherwise become part of the
  // number.
  answers.front() = answers.back() =
      "h\x82"
      "e";
  EXPECT_EQ(plain.file, expected_file(trades[0], answers));
  const Run noisy = run(noise);
  EXPECT_EQ(noisy.file, plain.file);
  EXPECT_TRUE(noisy.screen == plain.screen) << "the logo row now: " << screen_text(1);
  // Ctrl-G is among the noise keys, and it must not sound the bell either.
  EXPECT_EQ(noisy.beeps, 0);
}

TEST_F(FormsTest, ARunReplacesTheFileOfItsTradeAndLeavesTheOthers) {
  { std::ofstream("coder.app") << "an older application, much longer than the new one\n"; }
  { std::ofstream("vga.app") << "keep me"; }
  // The coder form has fourteen fields. Both files above are complete on disk by now, since each
  // stream closes at the end of its block.
  for (int i = 0; i < 14; ++i) vc.type_text("\r");
  EXPECT_TRUE(coder());
  EXPECT_EQ(read_file("coder.app"), expected_file(trades[2], empty_answers(trades[2])));
  EXPECT_EQ(read_file("vga.app"), "keep me");
}

TEST_F(FormsTest, AFileThatCannotBeWrittenIsReportedAndItsAnswersShown) {
  struct Case {
    const char* name;
    void (*prepare)();
    const char* reason;
  };
  const Case cases[] = {
      {"a directory in the way", [] { std::filesystem::create_directory("ansi.app"); },
       "Is a directory"},
      {"a link planted in its place",
       [] { std::filesystem::create_symlink("/dev/null", "ansi.app"); },
       "Is a symbolic link (not followed)"},
      // A write that fails once the file is open, as on a full disk. The program ignores
      // SIGXFSZ, so that the write reports the limit instead of ending the process.
      {"a file size limit",
       [] {
         std::signal(SIGXFSZ, SIG_IGN);
         // With a soft limit of zero the file can still be created, but not even its first byte
         // can be written. The open hard limit lets the soft one be raised again afterwards.
         const rlimit none{0, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &none);
       },
       "File too large"},
  };
  rlimit unlimited{};
  // Read before any case lowers it, so that the same values can be put back after each run.
  getrlimit(RLIMIT_FSIZE, &unlimited);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, which would stop the next prepare step from creating its
    // own obstacle. For a link, remove_all deletes the link and not its target.
    std::filesystem::remove_all("ansi.app");
    c.prepare();
    VirtualBackend v;
    window(1, 1, 80, 24);
    v.type_text("Zorro\r");
    for (int i = 1; i < 12; ++i) v.type_text("\r");
    v.key_at(1000, key_space);  // the key that leaves the notice, once it shows
    EXPECT_FALSE(ansi());
    // The limit holds for the whole process, so it is lifted as soon as the form returns.
    setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_EQ(v.keys_left(), 0u);
    const std::string first_row = screen_text(1);
    EXPECT_NE(first_row.find("ansi.app"), std::string::npos) << first_row;
    EXPECT_NE(first_row.find(c.reason), std::string::npos) << first_row;
    // The answers are listed from row 4 in the order of the file: label i stands on row 4 + i,
    // which puts Last Words, label 13, on row 17.
    EXPECT_EQ(screen_text(4, 1, 20), "Kyx ANSI application");
    EXPECT_EQ(screen_text(6, 1, 13), "Handle: Zorro");
    EXPECT_EQ(screen_text(17, 1, 12), "Last Words: ");
    // The warning showed while the form was still being filled in.
    bool warned = false;
    // The screen now holds the notice, so the warning is looked for among the recorded events,
    // where one matching cell is enough.
    for (const auto& e : v.events())
      warned |= e.kind == ConsoleEvent::Kind::cell && e.cell == CellShown{7, 13, 'a', 0x0F};
    EXPECT_TRUE(warned);
  }
}

// The screen of unsaved answers is the applicant's only record of them: Enters typed ahead
// of it are dropped, and it stands until a key pressed after it showed.
TEST_F(FormsTest, KeysTypedAheadLeaveTheUnsavedAnswersStanding) {
  std::filesystem::create_directory("ansi.app");
  VirtualBackend v;
  window(1, 1, 80, 24);
  v.type_text("Zorro\r");
  for (int i = 1; i < 12; ++i) v.type_text("\r");
  // Three Enters more than the twelve fields take. If one of them counted as the key that leaves
  // the screen, the run would end before 2000 ms on the virtual clock.
  v.type_text("\r\r\r");
  v.key_at(2000, key_enter);
  EXPECT_FALSE(ansi());
  EXPECT_EQ(v.keys_left(), 0u);
  // keys_left covers the keys the backend has yet to deliver and this the machine's own queue; the
  // extra Enters may remain in neither.
  EXPECT_TRUE(console::machine().keys.empty());
  EXPECT_GE(v.now_us(), 2'000'000) << "the screen stood until the key after it showed";
  EXPECT_EQ(screen_text(6, 1, 13), "Handle: Zorro");
}

}  // namespace
