// SPDX-License-Identifier: GPL-2.0-or-later
#include "compose/score_parse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "common/hex_digit.h"
#include "compose/effects.h"

namespace compose {

namespace {

// Turns the text of a score into a Score and a list of problems, carrying on past a bad line so
// that one run reports as much as it can. parse_score cuts the text into lines without their
// comments and hands them to a Parser, which holds what links one line to the next: the pattern
// being filled and the last row accepted. Line order therefore matters, as a row belongs to the
// pattern line above it. InstrumentSettings reads the settings of an instrument line into a local
// Instrument, which joins the score if nothing in it was wrong.
constexpr char comment_mark = ';';
constexpr char cell_separator = '|';
constexpr int fine_up_max = 15;
constexpr std::uint8_t waveform_max = 0x03;  // OPL2 has four waveforms
constexpr std::uint8_t feedback_connection_mask = 0x0F;

bool is_space(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Splits at runs of white space, so a blank line gives no words and no word is empty. The words
// are views into text and must not outlive it.
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && is_space(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !is_space(text[at])) ++at;
    // After trailing spaces nothing is left to read; the test keeps an empty word out of the list.
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

// Unlike split_words this keeps empty parts: n separators give n + 1 parts. "5||" gives "5" and
// two empty parts, so row can count the cells and cell can report the blank ones.
std::vector<std::string_view> split_at(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string upper(std::string_view word) {
  std::string text{word};
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Takes digits alone, without a sign, from 0 to max. Three characters at most keep value below
// 1000, so it cannot overflow; leading zeros count towards them: "007" is 7, "0007" is refused.
std::optional<int> parse_decimal(std::string_view word, int max) {
  if (word.empty() || word.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

// Exactly two hex digits.
std::optional<std::uint8_t> parse_hex_byte(std::string_view word) {
  if (word.size() != 2) return std::nullopt;
  const std::optional<int> high = tools::hex_digit(static_cast<unsigned char>(word[0]));
  const std::optional<int> low = tools::hex_digit(static_cast<unsigned char>(word[1]));
  if (!high || !low) return std::nullopt;
  // "3F" gives 3 << 4 | 15 = 63.
  return static_cast<std::uint8_t>(*high << 4 | *low);
}

std::string quoted(std::string_view word) {
  return "'" + std::string{word} + "'";
}

// Semitone of a note name's first two characters ("C-", "C#" ...), -1 if none.
int semitone_of(char letter, char accidental) {
  // A letter's position is its semitone: C 0, D 2, E 4, F 5, G 7, A 9, B 11. A blank is the place
  // of the sharp of the letter before it.
  constexpr std::string_view letters = "C D EF G A B";  // semitones 0-11, sharps between
  const std::size_t base = letters.find(static_cast<char>(std::toupper(letter)));
  // find would place a blank at index 1, which is a sharp and not a letter, hence the second test.
  if (base == std::string_view::npos || letter == ' ') return -1;
  if (accidental == '-') return static_cast<int>(base);
  if (accidental != '#') return -1;
  // F# looks at 5 + 1 = 6, a blank, and is a note. E# meets the F at 5, and B# would be 12, past
  // the end.
  const std::size_t sharp = base + 1;
  if (sharp >= letters.size() || letters[sharp] != ' ') return -1;  // E# and B# are not notes
  return static_cast<int>(sharp);
}

// The five register names of an operator, in the order OperatorRegisters holds them.
constexpr std::array<std::string_view, 5> operator_register_names = {"20", "40", "60", "80", "E0"};

// The slots must stay in the order of operator_register_names, or a value lands in another
// register. The pointer leads into regs, not into the local array; index must be below 5.
std::uint8_t* operator_register(OperatorRegisters& regs, std::size_t index) {
  std::array<std::uint8_t*, 5> slots = {&regs.reg20, &regs.reg40, &regs.reg60, &regs.reg80,
                                        &regs.regE0};
  return slots[index];
}

// The "mod ... car ... C0=.. fine=.." part of an instrument line, read one setting a word:
// a section word, fine tuning, the channel's C0, or one operator register.
class InstrumentSettings {
 public:
  // ins.number must be set before this runs, because who_, the start of each message, is built
  // from it here.
  InstrumentSettings(Instrument& ins, int line, std::vector<tools::Problem>& problems)
      : ins_(ins),
        line_(line),
        problems_(problems),
        who_("instrument " + std::to_string(ins.number) + ": ") {}

  // Reads every word into the instrument; false if any is wrong or a setting is missing.
  bool read(const std::vector<std::string_view>& words) {
    // A wrong word does not end the loop, so the later ones are still checked. require_all comes
    // last because it looks at the seen flags that the words set.
    for (std::string_view word : words) setting(word);
    require_all();
    return sound_;
  }

 private:
  enum class Section { none, modulator, carrier };

  void fail(std::string what) {
    problems_.push_back({line_, who_ + what});
    sound_ = false;
  }

  void setting(std::string_view word) {
    if (word == "mod" || word == "car") {
      // The section holds until the next mod or car. C0 and fine belong to the whole instrument
      // and neither need it nor change it.
      section_ = word == "mod" ? Section::modulator : Section::carrier;
      return;
    }
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos)
      return fail("expected mod, car or <register>=<value>, found " + quoted(word));
    // The key may be in either case, "e0=01" or "E0=01"; mod and car are matched in lower case.
    const std::string key = upper(word.substr(0, equals));
    const std::string_view value = word.substr(equals + 1);
    // Has to come before the hex test: fine is decimal, so fine=10 means ten, and fine=5 would
    // fail as a hex byte for having one digit.
    if (key == "FINE") return fine(value);
    const std::optional<std::uint8_t> byte = parse_hex_byte(value);
    // Returning here leaves the register's seen flag unset, so require_all reports it as missing
    // too.
    if (!byte) return fail(key + "=" + std::string{value} + ": a register value is two hex digits");
    if (key == "C0") return c0(value, *byte);
    operator_register_setting(key, value, *byte);
  }

  void fine(std::string_view value) {
    const std::optional<int> fine = parse_decimal(value, fine_up_max);
    if (!fine)
      fail("fine=" + std::string{value} + ": fine tuning runs from 0 to 15");
    else
      ins_.fine_up = static_cast<std::uint8_t>(*fine);
    if (fine_seen_) fail("fine is given twice");
    // Set even when the value was refused, so that a bad fine is not reported as a missing one as
    // well.
    fine_seen_ = true;
  }

  void c0(std::string_view value, std::uint8_t byte) {
    // fail does not leave the method: the byte is still stored, but sound_ is now false and the
    // caller drops the instrument.
    if (byte > feedback_connection_mask)
      fail("C0=" + std::string{value} +
           ": only feedback (bits 3-1) and connection (bit 0) exist, 00 to 0F");
    if (c0_seen_) fail("C0 is given twice");
    ins_.regC0 = byte;
    c0_seen_ = true;
  }

  void operator_register_setting(const std::string& key, std::string_view value,
                                 std::uint8_t byte) {
    const auto name =
        std::find(operator_register_names.begin(), operator_register_names.end(), key);
    if (name == operator_register_names.end())
      return fail("unknown register " + quoted(key) + " (operators have 20, 40, 60, 80, E0)");
    // Both operators have the same five register names, so the key alone does not tell which one
    // is meant.
    if (section_ == Section::none) return fail("register " + key + " must follow mod or car");
    const auto index = static_cast<std::size_t>(name - operator_register_names.begin());
    const bool modulator = section_ == Section::modulator;
    // The flags are kept per operator: 20 after mod and 20 after car are two settings, not a
    // repeat.
    std::array<bool, 5>& seen = modulator ? mod_seen_ : car_seen_;
    const std::string op_name = modulator ? "modulator" : "carrier";
    if (seen[index]) fail(op_name + " register " + key + " is given twice");
    seen[index] = true;
    if (key == "E0" && byte > waveform_max)
      fail(op_name + " E0=" + std::string{value} + ": the chip has waveforms 00 to 03");
    *operator_register(modulator ? ins_.modulator : ins_.carrier, index) = byte;
  }

  void require_all() {
    for (std::size_t i = 0; i < operator_register_names.size(); ++i) {
      if (!mod_seen_[i])
        fail("modulator register " + std::string{operator_register_names[i]} + " is missing");
      if (!car_seen_[i])
        fail("carrier register " + std::string{operator_register_names[i]} + " is missing");
    }
    if (!c0_seen_) fail("C0 (feedback and connection) is missing");
    if (!fine_seen_) fail("fine is missing");
  }

  Instrument& ins_;
  int line_;
  std::vector<tools::Problem>& problems_;
  std::string who_;
  Section section_ = Section::none;
  std::array<bool, 5> mod_seen_{};
  std::array<bool, 5> car_seen_{};
  bool c0_seen_ = false;
  bool fine_seen_ = false;
  bool sound_ = true;
};

// Takes the lines of one score in order through line() and writes into the ParsedScore it refers
// to, which must outlive it.
class Parser {
 public:
  explicit Parser(ParsedScore& out) : out_(out) {}

  void line(int number, std::string_view text) {
    line_ = number;
    const std::vector<std::string_view> words = split_words(text);
    if (words.empty()) return;
    // The first character decides: a digit makes the line a row. row gets the raw text, not the
    // words, because '|' may stand without spaces around it.
    if (std::isdigit(static_cast<unsigned char>(words[0][0]))) return row(text);
    if (words[0] == "instrument") return instrument(words);
    if (words[0] == "pattern") return pattern(words);
    if (words[0] == "order") return order(words);
    problem("unknown line starting with " + quoted(words[0]) +
            " (expected instrument, pattern, order or a row number)");
  }

 private:
  void problem(std::string what) { out_.problems.push_back({line_, std::move(what)}); }

  void instrument(const std::vector<std::string_view>& words) {
    Instrument ins;
    ins.line = line_;
    const std::optional<int> number =
        words.size() > 1 ? parse_decimal(words[1], instruments_defined - 1) : std::nullopt;
    if (!number) {
      return problem("instrument needs a number from 0 to " +
                     std::to_string(instruments_defined - 1));
    }
    ins.number = *number;
    // Instruments that failed were never stored, so a second definition after a broken first one
    // is not called a repeat.
    for (const Instrument& other : out_.score.instruments) {
      if (other.number == ins.number) {
        return problem("instrument " + std::to_string(ins.number) +
                       " is defined twice (first on line " + std::to_string(other.line) + ")");
      }
    }
    if (words.size() < 3)
      return problem("instrument " + std::to_string(ins.number) + " needs a name");
    ins.name = std::string{words[2]};
    // The test for a third word above makes begin() + 3 valid; with a name and no settings the
    // range is empty and read reports what is missing.
    if (InstrumentSettings(ins, line_, out_.problems).read({words.begin() + 3, words.end()}))
      out_.score.instruments.push_back(std::move(ins));
  }

  void pattern(const std::vector<std::string_view>& words) {
    // Cleared before any check, so that rows below a refused pattern line are reported and do not
    // slip into the pattern before it.
    current_pattern_ = -1;
    const std::optional<int> number =
        words.size() > 1 ? parse_decimal(words[1], pattern_count - 1) : std::nullopt;
    if (!number)
      return problem("pattern needs a number from 0 to " + std::to_string(pattern_count - 1));
    for (const Pattern& other : out_.score.patterns) {
      if (other.number == *number) {
        return problem("pattern " + std::to_string(*number) + " is written twice (first on line " +
                       std::to_string(other.line) + ")");
      }
    }
    if (words.size() > 3) return problem("a pattern's name is one word");
    Pattern& added = out_.score.patterns.emplace_back();
    added.number = *number;
    added.name = words.size() > 2 ? std::string{words[2]} : std::string{};
    added.line = line_;
    // last_row_ goes back to -1 with it, so that row 0 of the new pattern passes the rising order
    // test.
    current_pattern_ = static_cast<int>(out_.score.patterns.size()) - 1;
    last_row_ = -1;
  }

  void order(const std::vector<std::string_view>& words) {
    // Keeps the first order line; lines count from 1, so 0 means that none has been seen.
    if (out_.score.order_line == 0) out_.score.order_line = line_;
    for (std::size_t i = 1; i < words.size(); ++i) {
      const std::optional<int> number = parse_decimal(words[i], pattern_count - 1);
      if (!number) {
        problem("order entry " + quoted(words[i]) + " is not a pattern from 0 to " +
                std::to_string(pattern_count - 1));
        continue;
      }
      out_.score.order.push_back(*number);
    }
  }

  void row(std::string_view text) {
    const std::vector<std::string_view> parts = split_at(text, cell_separator);
    // Before the first '|' there must be exactly one word: "12 |" is row 12, "1 2 |" is refused.
    const std::vector<std::string_view> head = split_words(parts[0]);
    const std::optional<int> number =
        head.size() == 1 ? parse_decimal(head[0], row_count - 1) : std::nullopt;
    if (!number)
      return problem("a row starts with its number, 0 to " + std::to_string(row_count - 1) +
                     ", then '|'");
    if (current_pattern_ < 0)
      return problem("row " + std::to_string(*number) + " is not inside a pattern");
    // Also refuses a repeated number, so a row already filled is not overwritten.
    if (*number <= last_row_) {
      return problem("row " + std::to_string(*number) + " comes after row " +
                     std::to_string(last_row_) + ": rows go in rising order");
    }
    // The first part is the row number, hence the - 1. Past this test parts[index + 1] below is in
    // range for each channel.
    if (parts.size() - 1 != channel_count) {
      return problem("row " + std::to_string(*number) + " has " + std::to_string(parts.size() - 1) +
                     " cells; it needs " + std::to_string(channel_count) + ", one per channel");
    }
    // Moved on once the row's shape is right, before its cells are read: a row with a bad cell
    // still uses up its number.
    last_row_ = *number;
    Pattern& target = out_.score.patterns[static_cast<std::size_t>(current_pattern_)];
    target.row_lines[static_cast<std::size_t>(*number)] = line_;
    Row& cells = target.rows[static_cast<std::size_t>(*number)];
    for (int channel = 0; channel < channel_count; ++channel) {
      const auto index = static_cast<std::size_t>(channel);
      cells[index] =
          cell(split_words(parts[index + 1]),
               "row " + std::to_string(*number) + ", channel " + std::to_string(channel) + ": ");
    }
  }

  // Reports a problem and returns what was understood so far: a bad note gives the default Cell, a
  // bad effect leaves the note without it.
  Cell cell(const std::vector<std::string_view>& words, const std::string& where) {
    Cell result;
    if (words.empty() || words.size() > 2) {
      problem(where + "a cell is a note ('...' for none) and an optional effect");
      return result;
    }
    const std::string note = upper(words[0]);
    if (note == "..." || note == "---") {
      result.kind = CellKind::empty;
    } else if (note == "OFF") {
      result.kind = CellKind::key_off;
    } else if (note.size() == 3 && note[0] == 'I') {
      // The length test above leaves exactly two characters after the I: I05 is instrument 5, I5
      // is not read as an instrument.
      const std::optional<int> number =
          parse_decimal(std::string_view{note}.substr(1), instruments_defined - 1);
      if (!number) {
        problem(where + quoted(words[0]) + ": instruments run from I00 to I" +
                std::to_string(instruments_defined - 1));
        return result;
      }
      result.kind = CellKind::instrument_change;
      result.instrument = *number;
    } else {
      const int semitone = note.size() == 3 ? semitone_of(note[0], note[1]) : -1;
      // A third character below '0' makes octave negative, and the range test below refuses it.
      const int octave = note.size() == 3 ? note[2] - '0' : -1;
      if (semitone < 0 || octave < 0 || octave >= octave_count) {
        problem(where + quoted(words[0]) +
                " is not a note (C-0 to B-7, sharps as C#4; '...', OFF or Inn)");
        return result;
      }
      result.kind = CellKind::note;
      // C#4 is octave 4, semitone 1: with twelve semitones to the octave, 4 * 12 + 1 = 49.
      result.pitch = octave * semitones_per_octave + semitone;
    }
    // An empty or key-off cell goes on from here like a note, so it may carry an effect.
    if (words.size() < 2 || words[1] == "..") return result;
    const std::optional<std::uint8_t> effect = parse_hex_byte(words[1]);
    if (!effect) {
      problem(where + "effect " + quoted(words[1]) + " is not two hex digits or '..'");
      return result;
    }
    if (result.kind == CellKind::instrument_change) {
      problem(where + "an instrument change takes the whole cell: move effect " +
              std::string{words[1]} + " to another row");
      return result;
    }
    // refusal gives the reason an effect is not accepted; an empty one lets it through.
    if (const std::string_view why = refusal(*effect); !why.empty()) {
      problem(where + "effect " + std::string{words[1]} + ": " + std::string{why});
      return result;
    }
    result.effect = *effect;
    return result;
  }

  ParsedScore& out_;
  int line_ = 0;
  int current_pattern_ = -1;  // index into out_.score.patterns of the pattern being read
  int last_row_ = -1;
};

}  // namespace

// Lines are numbered from 1, blank and comment lines included, so that problems point at the line
// an editor shows.
ParsedScore parse_score(std::string_view text) {
  ParsedScore parsed;
  Parser parser{parsed};
  int number = 0;
  std::size_t start = 0;
  // At the last line end is text.size(), so start becomes one more and the loop ends. Text that
  // ends in a newline gives one more, empty line, which Parser ignores.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Without a comment find gives npos, and substr then keeps the whole line.
    line = line.substr(0, line.find(comment_mark));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    parser.line(++number, line);
    start = end + 1;
  }
  return parsed;
}

}  // namespace compose
