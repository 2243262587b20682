// SPDX-License-Identifier: GPL-2.0-or-later
// SPACE, the built-in tune: the committed module keeps the layout the program relies on and
// is exactly what the composer makes of the committed score; the composer refuses scores
// and modules that would break that layout or loop into different sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "compose/module.h"
#include "compose/score_check.h"
#include "compose/score_parse.h"
#include "hsc/tick_clock.h"
#include "space.h"

namespace {

// Reads the embedded SPACE bytes at fixed offsets, then drives the composer with small scores and
// altered modules. Score text goes through parse_score, which reports faults by line, then
// check_score, which judges the tune as a whole, and then build_module, whose bytes check_module
// can examine. The later steps take a score that parsed without problems, so the tests assert that
// first. The parameterised suites start from input that is accepted and spoil one thing in it,
// which ties the reported problem to that change.
constexpr std::size_t instruments_at = 0;
constexpr std::size_t record_bytes = 12;
// 128 records of 12 bytes end here. The order list has 51 bytes, up to 1587: 26 entries, the end
// mark and 24 more.
constexpr std::size_t order_at = 1536;
constexpr std::size_t patterns_at = 1587;
// 64 rows of 9 channels at 2 bytes a cell: a note byte, then an effect byte.
constexpr std::size_t pattern_bytes = 1152;
constexpr int patterns = 13;
constexpr int orders = 26;

// The embedded array has the layout's size, and the build's embedding step refuses a module
// of any other.
static_assert(sizeof SPACE == 16563);
// 1587 + 13 * 1152 = 16563, so the patterns run to the last byte and the loops below may read up
// to sizeof SPACE.
static_assert(patterns_at + patterns * pattern_bytes == sizeof SPACE);

// Returns a fresh copy each time, so a test can change or append bytes without touching the shared
// array. The two pointers select the vector's range constructor.
std::vector<std::uint8_t> space_bytes() {
  return {SPACE, SPACE + space_size};
}

// A record counts as empty when all 12 of its bytes are zero. The number is not checked, so
// callers keep it from 0 to 127.
bool record_empty(int number) {
  const unsigned char* record = SPACE + instruments_at + number * record_bytes;
  return std::all_of(record, record + record_bytes, [](unsigned char b) { return b == 0; });
}

// The comparison works both ways: records 0 to 10 must hold something, and 11 to 127 must hold
// nothing.
TEST(SpaceModule, HasTheInstrumentsOfTheLayout) {
  for (int number = 0; number < 128; ++number)
    EXPECT_EQ(record_empty(number), number > 10) << "instrument record " << number;
}

TEST(SpaceModule, OrderListPlaysEveryPatternAndSomeAgainThenEnds) {
  std::array<int, patterns> plays{};
  for (int entry = 0; entry < orders; ++entry) {
    const int number = SPACE[order_at + entry];
    // Must stop the test rather than just record a failure, because the number indexes plays on
    // the next line.
    ASSERT_LT(number, patterns) << "order entry " << entry;
    ++plays[number];
  }
  // The mark sits right after the 26th entry, at byte 1562.
  EXPECT_EQ(SPACE[order_at + orders], 0xFF);
  for (int number = 0; number < patterns; ++number)
    EXPECT_GE(plays[number], 1) << "pattern " << number;
  EXPECT_GT(*std::max_element(plays.begin(), plays.end()), 1);
}

TEST(SpaceModule, EveryCellIsOneThePlayerPlays) {
  // Patterns follow one another without gaps, so stepping two bytes from the first one visits the
  // cells of all 13.
  for (std::size_t at = patterns_at; at < sizeof SPACE; at += 2) {
    const int note = SPACE[at];
    const int effect = SPACE[at + 1];
    // Notes are stored as pitch plus one, so B-7, pitch 95, is the highest at 96. With note byte
    // 0x80 the second byte is an instrument number, which may not pass 10, the last record in use.
    const bool plays = note <= 96 || note == 0x7F || (note == 0x80 && effect <= 10);
    EXPECT_TRUE(plays) << "cell at byte " << at << ": " << note << ", " << effect;
  }
}

// At 18.2 ticks a second, one pass of the order list should last one to two minutes.
TEST(SpaceModule, OnePassLastsOneToTwoMinutes) {
  // Declared outside the loops because a speed holds across rows and patterns until another cell
  // changes it.
  int ticks_per_row = 2;  // the player's pace until the tune sets one
  long ticks = 0;
  for (int entry = 0; entry < orders; ++entry) {
    const std::size_t pattern = patterns_at + SPACE[order_at + entry] * pattern_bytes;
    for (int row = 0; row < 64; ++row) {
      for (int channel = 0; channel < 9; ++channel) {
        // Cells are stored row by row. Row 2, channel 3 is cell 2 * 9 + 3 = 21, at byte 42 of its
        // pattern.
        const std::size_t cell = pattern + (row * 9 + channel) * 2;
        // Cells with a note byte of 0x80 or more are passed over, since their second byte is not
        // an effect. A high nibble of F sets the speed to the low nibble plus one: F0 gives 1 tick
        // a row, F3 gives 4.
        if (SPACE[cell] < 0x80 && (SPACE[cell + 1] >> 4) == 0xF)
          ticks_per_row = (SPACE[cell + 1] & 0x0F) + 1;
      }
      // Added after all nine channels are read, so a speed change already counts for the row it
      // stands in.
      ticks += ticks_per_row;
    }
  }
  // The 26 entries make 1664 rows. At 1 tick a row that is about 91 seconds, while 2 ticks a row
  // throughout would take about 183 and fail.
  const double seconds = ticks / hsc::tick_hz;
  EXPECT_GE(seconds, 60.0);
  EXPECT_LE(seconds, 120.0);
}

// Rebuilds the module from the score in the order parse, check, build, stopping at the first step
// that finds a problem. A score edit that changes the music fails here until the committed module
// is made again.
TEST(SpaceModule, IsWhatTheComposerMakesOfTheScore) {
  std::ifstream in(KYX_SPACE_SCORE, std::ios::binary);
  ASSERT_TRUE(in) << KYX_SPACE_SCORE;
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const compose::ParsedScore parsed = compose::parse_score(text);
  ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front().what;
  const std::vector<tools::Problem> unsound = compose::check_score(parsed.score);
  ASSERT_TRUE(unsound.empty()) << unsound.front().what;
  const compose::Module module = compose::build_module(parsed.score);
  // The form with two end iterators also compares the lengths, so a module that is merely a prefix
  // of the other does not pass.
  EXPECT_TRUE(std::equal(module.begin(), module.end(), SPACE, SPACE + space_size));
}

// --- The score's lines -------------------------------------------------------------------

constexpr const char* instrument_line =
    "instrument 0 bass mod 20=21 40=1C 60=F5 80=56 E0=00 car 20=21 40=40 60=F4 80=2A E0=00 "
    "C0=0A fine=0";

// Writes one row of nine cells with the given cell in one channel and "..." in the others. The row
// number is not padded: row 5, channel 0 with C-4 begins "5 | C-4 | ...".
std::string row_with(int row, int channel, const std::string& cell) {
  std::string line = std::to_string(row);
  for (int c = 0; c < 9; ++c) line += " | " + (c == channel ? cell : std::string{"..."});
  return line;
}

// One faulty score text and the single problem expected from it. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores.
struct LineCase {
  const char* name;
  std::string text;
  int line;          // where the problem is reported
  const char* what;  // part of its description
};

// GoogleTest finds this by argument type and prints the case's name instead of a dump of the
// struct.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class ScoreLineProblem : public testing::TestWithParam<LineCase> {};

// Asks for exactly one problem, so a fault must not set off further complaints. The description is
// matched by a fragment, which leaves its remaining wording free.
TEST_P(ScoreLineProblem, IsReportedOnItsLine) {
  const LineCase& c = GetParam();
  const compose::ParsedScore parsed = compose::parse_score(c.text);
  ASSERT_EQ(parsed.problems.size(), 1u) << c.text;
  EXPECT_EQ(parsed.problems[0].line, c.line);
  EXPECT_NE(parsed.problems[0].what.find(c.what), std::string::npos) << parsed.problems[0].what;
}

std::string pattern_then(const std::string& row) {
  return "; a comment\n\npattern 0\n" + row;
}

// Each text has one fault. In RegisterBeforeOperator the modulator still gets its register 20
// after E0, so the stray one before mod is all that is wrong. Effects 03 and D2 are refused on
// their own line, whereas 05 and C4 pass the parser and are judged later against the whole tune.
INSTANTIATE_TEST_SUITE_P(
    Composer, ScoreLineProblem,
    testing::Values(
        LineCase{"UnknownLine", "tempo 125", 1, "unknown line"},
        LineCase{"InstrumentBeyondTen", "instrument 11 x", 1, "from 0 to 10"},
        LineCase{"InstrumentTwice", std::string{instrument_line} + "\n" + instrument_line, 2,
                 "defined twice (first on line 1)"},
        LineCase{"RegisterMissing",
                 "instrument 3 pad mod 20=01 40=00 60=F4 80=F4 E0=00 car 20=01 40=00 80=F4 "
                 "E0=00 C0=00 fine=0",
                 1, "carrier register 60 is missing"},
        LineCase{"RegisterBeforeOperator",
                 "instrument 3 pad 20=01 mod 40=00 60=F4 80=F4 E0=00 20=01 car 20=01 40=00 "
                 "60=F4 80=F4 E0=00 C0=00 fine=0",
                 1, "register 20 must follow mod or car"},
        LineCase{"WaveformBeyondOpl2",
                 "instrument 3 pad mod 20=01 40=00 60=F4 80=F4 E0=04 car 20=01 40=00 60=F4 "
                 "80=F4 E0=00 C0=00 fine=0",
                 1, "waveforms 00 to 03"},
        LineCase{"FineBeyondFifteen",
                 "instrument 3 pad mod 20=01 40=00 60=F4 80=F4 E0=00 car 20=01 40=00 60=F4 "
                 "80=F4 E0=00 C0=00 fine=16",
                 1, "fine tuning runs from 0 to 15"},
        LineCase{"PatternBeyondTwelve", "pattern 13", 1, "from 0 to 12"},
        LineCase{"RowOutsidePattern", row_with(0, 0, "C-4"), 1, "not inside a pattern"},
        LineCase{"RowsOutOfOrder",
                 pattern_then(row_with(5, 0, "C-4") + "\n" + row_with(5, 1, "C-4")), 5,
                 "rows go in rising order"},
        LineCase{"RowShortOfCells", pattern_then("00 | C-4 | ... | ..."), 4, "has 3 cells"},
        LineCase{"NoSuchNote", pattern_then(row_with(0, 2, "H-4")), 4, "channel 2: 'H-4' is not"},
        LineCase{"NoESharp", pattern_then(row_with(0, 2, "E#4")), 4, "'E#4' is not a note"},
        LineCase{"OctaveBeyondSeven", pattern_then(row_with(0, 2, "C-8")), 4, "'C-8' is not"},
        LineCase{"InstrumentChangeBeyondTen", pattern_then(row_with(0, 1, "I11")), 4, "I00 to I10"},
        LineCase{"InstrumentChangeWithEffect", pattern_then(row_with(0, 1, "I09 F0")), 4,
                 "takes the whole cell"},
        LineCase{"EffectNotHex", pattern_then(row_with(0, 1, "C-4 G1")), 4, "not two hex digits"},
        LineCase{"FadeInRefused", pattern_then(row_with(0, 1, "C-4 03")), 4, "would not loop"},
        LineCase{"PositionJumpRefused", pattern_then(row_with(0, 1, "C-4 D2")), 4,
                 "order list alone"},
        LineCase{"OrderBeyondPatterns", "order 0 1 13", 1, "'13' is not a pattern"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string{info.param.name}; });

// Row 07 holds one cell of each form the parser knows, and the pitches include both ends of the
// range: C-0 is 0 and B-7 is 7 * 12 + 11 = 95.
TEST(Composer, ReadsCellsAndRegistersAsWritten) {
  const compose::ParsedScore parsed =
      compose::parse_score(std::string{instrument_line} + "\npattern 4 name\n" +
                           "07 | C#4 F0 | OFF .. | I09 | B-7 | ... C3 | C-0 | ... | ... | ...\n");
  ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front().what;
  const compose::Instrument& bass = parsed.score.instruments.at(0);
  EXPECT_EQ(bass.carrier.reg40, 0x40);
  // Both operators have registers 40 and 80 with different values here, so a mix-up of modulator
  // and carrier would show.
  EXPECT_EQ(bass.modulator.reg80, 0x56);
  // The tracker stores the level byte with bit 7 flipped where bit 6 is set.
  EXPECT_EQ(compose::instrument_record(bass)[2], 0xC0);
  // The text names this pattern 4, yet it is found at index 0: patterns are kept in the order they
  // are written. Rows, in contrast, are indexed by their number.
  const compose::Row& row = parsed.score.patterns.at(0).rows[7];
  EXPECT_EQ(row[0].kind, compose::CellKind::note);
  EXPECT_EQ(row[0].pitch, 4 * 12 + 1);
  EXPECT_EQ(row[0].effect, 0xF0);
  EXPECT_EQ(row[1].kind, compose::CellKind::key_off);
  EXPECT_EQ(row[2].kind, compose::CellKind::instrument_change);
  EXPECT_EQ(row[2].instrument, 9);
  EXPECT_EQ(row[3].pitch, 95);
  EXPECT_EQ(row[4].kind, compose::CellKind::empty);
  EXPECT_EQ(row[4].effect, 0xC3);
  EXPECT_EQ(row[5].pitch, 0);
}

// --- The score as a whole ----------------------------------------------------------------

// A complete, sound score (11 instruments, 13 patterns of one note each, 26 order entries),
// or one that lacks what a test leaves out. Lines 1-11 hold the instruments, line 12 starts
// pattern 0, line 13 is its row 0 and line 14 the first of the test's own rows after it.
struct WholeScore {
  // Written straight after row 0, so their numbers must start at 1 or more and rise. Each one
  // moves the order line down by one.
  std::vector<std::string> pattern0_rows{};
  std::string first_cell = "A-2";  // pattern 0, row 0, channel 0: the first cell played
  // Used for instrument 7 alone. The high nibble is the attack rate: F is the fastest, and with 0
  // the carrier never rises from silence.
  std::string carrier60_of_7 = "F4";
  int instruments = 11;
  int patterns = 13;
  int orders = 26;
  // With 13, the 26 entries play each pattern twice. With 12, the entries stop at pattern 11 and
  // pattern 12 is left out.
  int order_cycle = 13;  // entry n plays pattern n % order_cycle
};
// 11 instrument lines and 13 patterns of two lines each make 37. This holds only while those
// counts are unchanged and pattern 0 has no added rows.
constexpr int order_line = 38;

std::string whole_score(const WholeScore& w) {
  std::string text;
  for (int number = 0; number < w.instruments; ++number) {
    text += "instrument " + std::to_string(number) +
            " voice mod 20=01 40=10 60=F4 80=F4 E0=00 car 20=01 40=00 60=" +
            (number == 7 ? w.carrier60_of_7 : std::string{"F4"}) + " 80=F4 E0=00 C0=00 fine=0\n";
  }
  for (int number = 0; number < w.patterns; ++number) {
    text += "pattern " + std::to_string(number) + "\n" +
            row_with(0, 0, number == 0 ? w.first_cell : "A-2") + "\n";
    if (number == 0)
      for (const std::string& row : w.pattern0_rows) text += row + "\n";
  }
  text += "order";
  for (int entry = 0; entry < w.orders; ++entry)
    text += " " + std::to_string(entry % w.order_cycle);
  return text + "\n";
}

// A fault that the parser already catches fails the test here, so the problems returned come from
// check_score alone. EXPECT is used because ASSERT cannot leave a function that returns a value.
std::vector<tools::Problem> check(const WholeScore& w) {
  const compose::ParsedScore parsed = compose::parse_score(whole_score(w));
  EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front().what;
  return compose::check_score(parsed.score);
}

TEST(Composer, MakesAModuleOfTheLayoutFromASoundScore) {
  const compose::ParsedScore parsed = compose::parse_score(whole_score({}));
  ASSERT_TRUE(compose::check_score(parsed.score).empty());
  const compose::Module module = compose::build_module(parsed.score);
  EXPECT_TRUE(compose::check_module(module).empty());
  // The last entry, number 25, plays 25 % 13 = 12.
  EXPECT_EQ(module[1536 + 25], 12);
  EXPECT_EQ(module[1536 + 26], 0xFF);
  EXPECT_EQ(module[1587 + 5 * 1152], 2 * 12 + 9 + 1);  // pattern 5, row 0, channel 0: A-2
}

// A whole score with one departure from the sound one. The line is 0 where something is absent and
// there is no line to point to.
struct WholeCase {
  const char* name;
  WholeScore score;
  int line;
  const char* what;
};

void PrintTo(const WholeCase& c, std::ostream* os) {
  *os << c.name;
}

class ScoreWholeProblem : public testing::TestWithParam<WholeCase> {};

// One departure must give one problem, even where it touches several rules.
TEST_P(ScoreWholeProblem, IsReported) {
  const WholeCase& c = GetParam();
  const std::vector<tools::Problem> problems = check(c.score);
  ASSERT_EQ(problems.size(), 1u) << problems.back().what;
  EXPECT_EQ(problems[0].line, c.line);
  EXPECT_NE(problems[0].what.find(c.what), std::string::npos) << problems[0].what;
}

INSTANTIATE_TEST_SUITE_P(
    Composer, ScoreWholeProblem,
    testing::Values(
        WholeCase{"InstrumentMissing", {.instruments = 10}, 0, "instrument 10 is not defined"},
        WholeCase{"CarrierNeverSounds", {.carrier60_of_7 = "04"}, 8, "never sounds"},
        WholeCase{"PatternMissing", {.patterns = 12}, 0, "pattern 12 is not written"},
        WholeCase{"OrderTooShort", {.orders = 25}, order_line, "has 25 entries"},
        WholeCase{
            "PatternNeverPlayed", {.order_cycle = 12}, order_line, "pattern 12 is never played"},
        WholeCase{"LentInstrumentKept",
                  {.pattern0_rows = {row_with(5, 5, "I09")}},
                  14,
                  "channel 5 ends the tune on instrument 9"},
        WholeCase{"VolumeKept",
                  {.pattern0_rows = {row_with(3, 2, "... C4")}},
                  14,
                  "channel 2 ends the tune with its level"},
        WholeCase{"PercussionModeKept",
                  {.pattern0_rows = {row_with(3, 2, "... 05")}},
                  14,
                  "percussion mode"},
        WholeCase{"SpeedSetAfterTheFirstRow",
                  {.pattern0_rows = {row_with(1, 0, "... F0")}},
                  14,
                  "set the speed in the first row"}),
    [](const testing::TestParamInfo<WholeCase>& info) { return std::string{info.param.name}; });

// Channel 5 borrows instrument 9, plays with a changed level, and takes I05 in the last row.
// Nothing else follows on that channel, so that one change must settle both the loan and the
// level.
TEST(Composer, AcceptsALoanGivenBackAndASpeedSetInTheFirstRow) {
  EXPECT_TRUE(check({.pattern0_rows = {row_with(5, 5, "I09"), row_with(9, 5, "C-4 C2"),
                                       row_with(63, 5, "I05")}})
                  .empty());
  // Pattern 0 is the first in the order, so each pass sets its speed again before any row has been
  // timed.
  EXPECT_TRUE(check({.first_cell = "A-2 F3"}).empty());
}

// --- Modules off the layout --------------------------------------------------------------

struct ModuleCase {
  const char* name;
  // Counted from the start of the module, not of its section.
  std::size_t at;  // byte changed
  std::uint8_t value;
  const char* what;
};

void PrintTo(const ModuleCase& c, std::ostream* os) {
  *os << c.name;
}

class ModuleOffLayout : public testing::TestWithParam<ModuleCase> {};

// Changes one byte of the committed module. Only the first problem is compared, so further ones
// are allowed.
TEST_P(ModuleOffLayout, IsRefused) {
  std::vector<std::uint8_t> bytes = space_bytes();
  bytes[GetParam().at] = GetParam().value;
  const std::vector<tools::Problem> problems = compose::check_module(bytes);
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].what.find(GetParam().what), std::string::npos) << problems[0].what;
}

// The values sit just past their limits: 13 follows the last pattern number and 97 the last note.
// Byte 1587 + 2 is the note of pattern 0, row 0, channel 1.
INSTANTIATE_TEST_SUITE_P(
    Composer, ModuleOffLayout,
    testing::Values(ModuleCase{"RecordElevenUsed", 11 * 12 + 4, 0xF4, "record 11 should be empty"},
                    ModuleCase{"OrderBeyondPatterns", 1536 + 3, 13, "order entry 3 is 13"},
                    ModuleCase{"EndMarkLost", 1536 + 26, 0, "lacks its end mark"},
                    ModuleCase{"NoteBeyondRange", 1587 + 2, 97, "holds note byte 97"}),
    [](const testing::TestParamInfo<ModuleCase>& info) { return std::string{info.param.name}; });

// A single surplus byte must give one problem, not a list of misread sections. The unchanged
// module passing shows that the refusals above come from the altered byte.
TEST(Composer, RefusesAModuleOfAnotherSize) {
  std::vector<std::uint8_t> bytes = space_bytes();
  bytes.push_back(0);
  ASSERT_EQ(compose::check_module(bytes).size(), 1u);
  EXPECT_TRUE(compose::check_module(space_bytes()).empty());
}

}  // namespace
