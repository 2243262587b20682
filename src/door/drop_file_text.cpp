// SPDX-License-Identifier: GPL-2.0-or-later
#include "door/drop_file_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace drop_text {

// Lines checks no index, so the count tested here is what lets `parse` ask for any line from 1 to
// `count`. The lines are views into `text`: what a reader keeps must be copied, as DropFile's
// strings do.
DropFileReading read(std::string_view text, std::size_t count, Parse parse) {
  DropFileReading r;
  std::vector<std::string_view> first = lines(text, count);
  if (first.size() < count)
    r.refusal = too_few_lines(first.size(), count);
  else
    parse(Lines(std::move(first)), r);
  return r;
}

bool standard_io_port(const Lines& line, int n, const char* what, DropFileReading& r) {
  if (!com_port(line(n))) {
    r.refusal = bad_line(n, what);
    return false;
  }
  r.file.comm = CommType::local;
  r.connection_known = true;
  return true;
}

// A final line end adds no empty line: "a\r\n" gives one line, "a\n\n" gives two, the second
// empty.
std::vector<std::string_view> lines(std::string_view text, std::size_t most) {
  std::vector<std::string_view> out;
  while (!text.empty() && out.size() < most) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    // Without this, npos + 1 would wrap to 0, nothing would be removed, and the last line would
    // repeat until `most` was reached.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::optional<int> number(std::string_view s, int most) {
  s = trimmed(s);
  int value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be used up, so "12x" is refused; a value too big for int comes back as an
  // error. "-1" parses, and falls to the range check below.
  if (s.empty() || error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  if (value < 0 || value > most) return std::nullopt;
  return value;
}

bool is_word(std::string_view s, std::string_view word) {
  s = trimmed(s);
  // Sizes are compared first because std::equal reads as many letters of `word` as `s` has.
  return s.size() == word.size() &&
         std::equal(s.begin(), s.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

std::optional<int> com_port(std::string_view s) {
  s = trimmed(s);
  if (s.size() < 4 || !is_word(s.substr(0, 3), "com")) return std::nullopt;
  s.remove_prefix(3);
  if (s.back() == ':') s.remove_suffix(1);
  // "COM:" is empty by now. The digits are checked here because number() would trim the space in
  // "COM 1" and accept it.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return number(s);
}

std::string bad_line(int line, const char* what) {
  return "line " + std::to_string(line) + " (" + what + ") is not valid";
}

std::string too_few_lines(std::size_t count, std::size_t needed) {
  return "it has " + std::to_string(count) + (count == 1 ? " line" : " lines") + ", not " +
         std::to_string(needed);
}

}  // namespace drop_text
