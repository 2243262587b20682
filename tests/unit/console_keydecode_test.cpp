// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/keydecode.h"

namespace {

using keys::Decode;
using keys::Decoded;

constexpr std::uint16_t escape_key = 0x011B;

std::span<const unsigned char> bytes_of(std::string_view s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

std::string printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x21 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

struct Case {
  std::string_view input;
  Decode result{Decode::key};
  std::size_t length{0};
  std::uint16_t code{0};
  bool utf8{true};
};

// A key or a drop of the whole input, or of its first `length` bytes.
constexpr Case key(std::string_view in, std::uint16_t code) {
  return {in, Decode::key, in.size(), code};
}
constexpr Case key(std::string_view in, std::size_t length, std::uint16_t code) {
  return {in, Decode::key, length, code};
}
constexpr Case drop(std::string_view in) {
  return {in, Decode::drop, in.size(), 0};
}
constexpr Case drop(std::string_view in, std::size_t length) {
  return {in, Decode::drop, length, 0};
}
constexpr Case raw_cp437(std::string_view in, std::uint16_t code) {
  return {in, Decode::key, 1, code, false};
}

void expect_decodes(const Case& c, bool final) {
  SCOPED_TRACE(printable(c.input));
  const Decoded d = keys::decode(bytes_of(c.input), c.utf8, final);
  EXPECT_EQ(d.result, c.result);
  EXPECT_EQ(d.length, c.length);
  EXPECT_EQ(d.code, c.code) << std::hex << d.code << " expected " << c.code;
}

using namespace std::string_view_literals;

// Complete input: the answer may not depend on whether more bytes are coming.
const Case complete_cases[] = {
    // Printable text carries its key's scan code, shifted or not.
    key("a", 0x1E61),
    key("A", 0x1E41),
    key("1", 0x0231),
    key("!", 0x0221),
    key(" ", 0x3920),
    key("-", 0x0C2D),
    key("_", 0x0C5F),
    key("/", 0x352F),
    key("?", 0x353F),
    key(".", 0x342E),
    key("q", 0x1071),
    key("p", 0x1970),
    key("l", 0x266C),
    key("m", 0x326D),
    key("Z", 0x2C5A),
    key("0", 0x0B30),
    key(")", 0x0B29),
    key("@", 0x0340),
    key("^", 0x075E),
    key("*", 0x092A),
    key("=", 0x0D3D),
    key("+", 0x0D2B),
    key("[", 0x1A5B),
    key("}", 0x1B7D),
    key(";", 0x273B),
    key("\"", 0x2822),
    key("`", 0x2960),
    key("~", 0x297E),
    key("\\", 0x2B5C),
    key("|", 0x2B7C),
    key("<", 0x333C),
    key(">", 0x343E),
    // Control bytes.
    key("\r", 0x1C0D),
    key("\n", 0x1C0A),
    key("\x7F", 0x0E08),
    key("\b", 0x0E08),
    key("\t", 0x0F09),
    key("\x01", 0x1E01),
    key("\x03", 0x2E03),
    key("\x11", 0x1011),
    key("\x1A", 0x2C1A),
    key("\0"sv, 0x0300),
    key("\x1C", 0x2B1C),
    key("\x1D", 0x1B1D),
    key("\x1E", 0x071E),
    key("\x1F", 0x0C1F),
    // Cursor keys, normal and application mode.
    key("\033[A", 0x48E0),
    key("\033[B", 0x50E0),
    key("\033[C", 0x4DE0),
    key("\033[D", 0x4BE0),
    key("\033OA", 0x48E0),
    key("\033OB", 0x50E0),
    key("\033OC", 0x4DE0),
    key("\033OD", 0x4BE0),
    key("\033[H", 0x47E0),
    key("\033[F", 0x4FE0),
    key("\033OH", 0x47E0),
    key("\033OF", 0x4FE0),
    // The editing keypad.
    key("\033[1~", 0x47E0),
    key("\033[7~", 0x47E0),
    key("\033[4~", 0x4FE0),
    key("\033[8~", 0x4FE0),
    key("\033[2~", 0x52E0),
    key("\033[3~", 0x53E0),
    key("\033[5~", 0x49E0),
    key("\033[6~", 0x51E0),
    // Function keys: VT100, xterm and the linux console.
    key("\033OP", 0x3B00),
    key("\033OQ", 0x3C00),
    key("\033OR", 0x3D00),
    key("\033OS", 0x3E00),
    key("\033[11~", 0x3B00),
    key("\033[12~", 0x3C00),
    key("\033[13~", 0x3D00),
    key("\033[14~", 0x3E00),
    key("\033[15~", 0x3F00),
    key("\033[17~", 0x4000),
    key("\033[18~", 0x4100),
    key("\033[19~", 0x4200),
    key("\033[20~", 0x4300),
    key("\033[21~", 0x4400),
    key("\033[23~", 0x8500),
    key("\033[24~", 0x8600),
    key("\033[[A", 0x3B00),
    key("\033[[B", 0x3C00),
    key("\033[[C", 0x3D00),
    key("\033[[D", 0x3E00),
    key("\033[[E", 0x3F00),
    // xterm's modifier parameter. Shift adds nothing to the cursor and editing keys.
    key("\033[1;2A", 0x48E0),
    key("\033[3;2~", 0x53E0),
    key("\033[1;A", 0x48E0),
    // Ctrl and Alt with the cursor and editing keys.
    key("\033[1;5A", 0x8DE0),
    key("\033[1;5B", 0x91E0),
    key("\033[1;5C", 0x74E0),
    key("\033[1;5D", 0x73E0),
    key("\033[1;5H", 0x77E0),
    key("\033[1;5F", 0x75E0),
    key("\033[5;5~", 0x84E0),
    key("\033[6;5~", 0x76E0),
    key("\033[1;5~", 0x77E0),
    key("\033[2;5~", 0x92E0),
    key("\033[3;5~", 0x93E0),
    key("\033O5D", 0x73E0),
    key("\033[1;3A", 0x9800),
    key("\033[1;3B", 0xA000),
    key("\033[1;3D", 0x9B00),
    key("\033[1;3C", 0x9D00),
    key("\033[1;3H", 0x9700),
    key("\033[1;3F", 0x9F00),
    key("\033[5;3~", 0x9900),
    key("\033[6;3~", 0xA100),
    key("\033[2;3~", 0xA200),
    key("\033[3;3~", 0xA300),
    // Shift, Ctrl and Alt with the function keys.
    key("\033[1;2P", 0x5400),
    key("\033O2Q", 0x5500),
    key("\033[15;2~", 0x5800),
    key("\033[21;2~", 0x5D00),
    key("\033[23;2~", 0x8700),
    key("\033[24;2~", 0x8800),
    key("\033[1;5P", 0x5E00),
    key("\033[15;5~", 0x6200),
    key("\033[21;5~", 0x6700),
    key("\033[23;5~", 0x8900),
    key("\033[24;5~", 0x8A00),
    key("\033[1;3P", 0x6800),
    key("\033[1;3S", 0x6B00),
    key("\033[21;3~", 0x7100),
    key("\033[23;3~", 0x8B00),
    key("\033[24;3~", 0x8C00),
    // Shift+Tab.
    key("\033[Z", 0x0F00),
    key("\033[1;2Z", 0x0F00),
    // Modifiers the PC has no code for: two at once, Meta, nonsense.
    drop("\033[1;6C"),
    drop("\033[1;7A"),
    drop("\033[15;6~"),
    drop("\033[1;9A"),
    drop("\033[1;99999999999A"),
    drop("\033[1;5Z"),
    // Alt with a letter or digit, shifted or not.
    key("\033a", 0x1E00),
    key("\033A", 0x1E00),
    key("\033z", 0x2C00),
    key("\033q", 0x1000),
    key("\0331", 0x7800),
    key("\0339", 0x8000),
    key("\0330", 0x8100),
    key("\033!", 0x7800),
    // Alt with punctuation, Enter, Backspace and Tab: the PC's Alt codes.
    key("\033-", 0x8200),
    key("\033=", 0x8300),
    key("\033+", 0x8300),
    key("\033]", 0x1B00),
    key("\033;", 0x2700),
    key("\033'", 0x2800),
    key("\033`", 0x2900),
    key("\033\\", 0x2B00),
    key("\033,", 0x3300),
    key("\033.", 0x3400),
    key("\033/", 0x3500),
    key("\033<", 0x3300),
    key("\033?", 0x3500),
    key("\033{", 0x1A00),
    key("\033\r", 0x1C00),
    key("\033\x7F", 0x0E00),
    key("\033\b", 0x0E00),
    key("\033\t", 0xA500),
    // Alt with the space bar types a blank, as on the PC.
    key("\033 ", 0x3920),
    // Alt with keys the PC has no Alt code for: text beyond ASCII.
    drop("\033\xC3\xA9"),
    drop("\033\xE2\x82\xAC"),
    {"\033\x82", Decode::drop, 2, 0, false},
    // ESC before another control byte or malformed text is Escape, and the next byte is a key
    // of its own.
    key("\033\033", 1, escape_key),
    key("\033\x03", 1, escape_key),
    key("\033\n", 1, escape_key),
    key("\033\x80", 1, escape_key),
    // Sequences that are no key, dropped whole: mouse reports, focus, paste brackets,
    // terminal replies, unknown keys.
    drop("\033[<0;12;5M"),
    drop("\033[<64;1000;999m"),
    drop("\033[M !!"),
    drop("\033[M\033\xFF\x80"),
    drop("\033[32;10;5M"),
    drop("\033[I"),
    drop("\033[O"),
    drop("\033[200~"),
    drop("\033[201~"),
    drop("\033[24;80R"),
    drop("\033[?1;2c"),
    drop("\033[>0;95;0c"),
    drop("\033[E"),
    drop("\033[2A"),
    drop("\033[9~"),
    drop("\033[16~"),
    drop("\033[~"),
    drop("\033[1;2;3A"),
    drop("\033[1:2A"),
    drop("\033[2$~"),
    drop("\033OM"),
    drop("\033Ox"),
    drop("\033O1;2;3P"),
    drop("\033[[Z", 3),
    // A sequence broken off by a byte that cannot continue it: the start is dropped, the
    // byte begins the next key. Broken off right after the introducer, that was typed with Alt.
    drop("\033[1\x03", 3),
    drop("\033[1;5\033[A", 5),
    drop("\033[ 1A", 3),
    key("\033[\x80", 2, 0x1A00),
    key("\033O\r", 2, 0x1800),
    // UTF-8 text with a code page 437 form: scan code 0, the CP437 byte.
    key("\xC3\xA9", 0x0082),
    key("\xC3\xBC", 0x0081),
    key("\xC2\xA0", 0x00FF),
    key("\xE2\x96\x91", 0x00B0),
    key("\xE2\x98\xBA", 0x0001),
    key("\xE2\x8C\x82", 0x007F),
    key("\xCE\xB1", 0x00E0),
    // UTF-8 text without one, dropped whole.
    drop("\xE2\x82\xAC"),
    drop("\xF0\x9F\x98\x80"),
    drop("\xC2\x80"),
    drop("\xEF\xBF\xBD"),
    drop("\xF4\x8F\xBF\xBF"),
    // Malformed UTF-8 (overlong forms, surrogates, beyond U+10FFFF, a lead byte cut short by
    // 'A' or by another lead byte): one byte dropped at a time.
    drop("\x80"),
    drop("\xBF"),
    drop("\xC0\x80", 1),
    drop("\xC1\xBF", 1),
    drop("\xF5"),
    drop("\xFF"),
    drop("\xE0\x80\x80", 1),
    drop("\xED\xA0\x80", 1),
    drop("\xF0\x80\x80\x80", 1),
    drop("\xF4\x90\x80\x80", 1),
    drop("\xC3\x41", 1),
    drop("\xE2\x96\x41", 1),
    drop("\xE2\x96\xC3\xA9", 1),
    // Raw code page 437 terminals: a high byte is that character.
    raw_cp437("\x82", 0x0082),
    raw_cp437("\xFF", 0x00FF),
    raw_cp437("\x80", 0x0080),
    raw_cp437("\xC3\xA9", 0x00C3),
    raw_cp437("a", 0x1E61)};

TEST(KeyDecode, CompleteInput) {
  for (const Case& c : complete_cases) {
    expect_decodes(c, false);
    expect_decodes(c, true);
  }
}

// What follows a key cannot change it.
TEST(KeyDecode, TrailingBytesChangeNothing) {
  for (const Case& c : complete_cases) {
    for (std::string_view tail : {"\033"sv, "a"sv, "\033[A"sv, "\xC3\xA9"sv}) {
      std::string longer(c.input);
      longer += tail;
      expect_decodes({longer, c.result, c.length, c.code, c.utf8}, false);
    }
  }
}

// Every proper prefix of what a case consumes waits for more bytes. When none are coming, a
// lone ESC is the Escape key, ESC and an introducer are the introducer with Alt, the rest of
// an unfinished sequence is dropped, and so is a partial character; ESC before one is Escape.
TEST(KeyDecode, PrefixesWaitThenResolve) {
  for (const Case& c : complete_cases) {
    if (c.input.starts_with("\033[M")) continue;  // the mouse report: next test
    for (std::size_t k = 1; k < c.length; ++k) {
      const std::string_view prefix = c.input.substr(0, k);
      expect_decodes({prefix, Decode::need_more, 0, 0, c.utf8}, false);
      const bool sequence = k >= 2 && prefix[0] == '\033' && (prefix[1] == '[' || prefix[1] == 'O');
      if (prefix[0] != '\033') {
        expect_decodes({prefix, Decode::drop, k, 0, c.utf8}, true);
      } else if (!sequence) {
        expect_decodes({prefix, Decode::key, 1, escape_key, c.utf8}, true);
      } else if (k == 2) {
        const std::uint16_t alt = prefix[1] == '[' ? 0x1A00 : 0x1800;
        expect_decodes({prefix, Decode::key, 2, alt, c.utf8}, true);
      } else {
        expect_decodes({prefix, Decode::drop, k, 0, c.utf8}, true);
      }
    }
  }
}

TEST(KeyDecode, UnfinishedInput) {
  const Case waiting[] = {{"\033", Decode::need_more},   {"\033[", Decode::need_more},
                          {"\033O", Decode::need_more},  {"\033[1;5", Decode::need_more},
                          {"\033[M", Decode::need_more}, {"\033[M !", Decode::need_more},
                          {"\xE2", Decode::need_more},   {"\xF0\x9F\x98", Decode::need_more}};
  for (const Case& c : waiting) expect_decodes(c, false);
  const Case resolved[] = {
      key("\033", 1, escape_key), key("\033[", 0x1A00), key("\033O", 0x1800), drop("\033[1;5"),
      // A mouse report's raw bytes are never text, even when the rest never comes.
      drop("\033[M", 3), drop("\033[M !", 5), drop("\xE2", 1), drop("\xF0\x9F\x98", 3)};
  for (const Case& c : resolved) expect_decodes(c, true);
  expect_decodes({"", Decode::need_more}, false);
  expect_decodes({"", Decode::need_more}, true);
}

// A sequence that never ends is dropped in pieces of max_sequence_bytes, so a buffer that
// size never stalls; anything shorter may still finish.
TEST(KeyDecode, OverlongSequence) {
  const std::size_t max = keys::max_sequence_bytes;
  const std::string just_short = "\033[" + std::string(max - 3, '1');
  expect_decodes({just_short, Decode::need_more}, false);
  expect_decodes({just_short + "A", Decode::drop, max}, false);
  const std::string at_limit = just_short + "1";
  expect_decodes({at_limit, Decode::drop, max}, false);
  expect_decodes({at_limit + "~", Decode::drop, max}, false);
}

TEST(KeyDecode, EveryPrintableByteIsItsOwnCharacter) {
  for (int c = 0x20; c < 0x7F; ++c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const Decoded d = keys::decode({&byte, 1}, true, false);
    ASSERT_EQ(d.result, Decode::key) << c;
    EXPECT_EQ(d.length, 1u);
    EXPECT_EQ(d.code & 0xFF, c);
    EXPECT_NE(d.code >> 8, 0) << c;
  }
  for (char c = 'a'; c <= 'z'; ++c) {
    const char upper = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(keys::decode(bytes_of({&c, 1}), true, false).code >> 8,
              keys::decode(bytes_of({&upper, 1}), true, false).code >> 8)
        << c;
  }
}

// Whatever key follows ESC, with Alt it is an extended key or nothing, never a character; only
// the space bar types its blank with Alt too, as on the PC.
TEST(KeyDecode, AltNeverTypesText) {
  std::string keys = "\r\b\t\x7F";
  for (char c = 0x20; c < 0x7F; ++c) keys += c;
  for (char c : keys) {
    const std::string in{'\033', c};
    SCOPED_TRACE(printable(in));
    const Decoded d = keys::decode(bytes_of(in), true, true);
    EXPECT_EQ(d.length, 2u);
    if (d.result == Decode::key) {
      EXPECT_EQ(d.code & 0xFF, c == ' ' ? ' ' : 0) << std::hex << d.code;
    }
  }
}

// The terminal backend's loop: bytes arrive in chunks; a need_more answer waits for the next
// chunk, and after the last one the escape timeout runs out (final).
std::vector<std::uint16_t> decode_stream(const std::vector<std::string>& chunks, bool utf8) {
  std::vector<std::uint16_t> codes;
  std::string buffer;
  std::size_t next_chunk = 0;
  for (;;) {
    const bool final = next_chunk == chunks.size();
    if (buffer.empty() && final) return codes;
    const Decoded d = keys::decode(bytes_of(buffer), utf8, final);
    if (d.result == Decode::need_more) {
      if (final) ADD_FAILURE() << "need_more on final input " << printable(buffer);
      if (final) return codes;
      buffer += chunks[next_chunk++];
      continue;
    }
    if (d.length == 0 || d.length > buffer.size()) {
      ADD_FAILURE() << "length " << d.length << " of " << printable(buffer);
      return codes;
    }
    if (d.result == Decode::key) codes.push_back(d.code);
    buffer.erase(0, d.length);
  }
}

TEST(KeyDecode, SplitAnywhereDecodesTheSame) {
  const std::string stream =
      "a\033[A\xC3\xA9\033OP\r\033[1;5D\033[<0;1;1M\xE2\x96\x91\033[[B\033x\033[M !!b";
  const std::vector<std::uint16_t> expected{0x1E61, 0x48E0, 0x0082, 0x3B00, 0x1C0D,
                                            0x73E0, 0x00B0, 0x3C00, 0x2D00, 0x3062};
  EXPECT_EQ(decode_stream({stream}, true), expected);
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(decode_stream({stream.substr(0, cut), stream.substr(cut)}, true), expected);
  }
}

TEST(KeyDecode, TimeoutInsideASequenceGivesEscapeThenText) {
  // The timeout ran out between ESC and the rest: Escape, then the rest as typed keys.
  std::vector<std::uint16_t> codes = decode_stream({"\033"}, true);
  const std::vector<std::uint16_t> rest = decode_stream({"[A"}, true);
  codes.insert(codes.end(), rest.begin(), rest.end());
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{escape_key, 0x1A5B, 0x1E41}));
}

// Random bytes in a buffer that ends at an unmapped page, so a read past the input faults.
class GuardedBuffer {
 public:
  GuardedBuffer() {
    page_bytes_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* p =
        mmap(nullptr, 2 * page_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<unsigned char*>(p);
    mprotect(base_ + page_bytes_, page_bytes_, PROT_NONE);
  }
  ~GuardedBuffer() { munmap(base_, 2 * page_bytes_); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  // The bytes placed to end exactly at the guard page.
  std::span<const unsigned char> place(const std::string& bytes) {
    unsigned char* start = base_ + page_bytes_ - bytes.size();
    std::memcpy(start, bytes.data(), bytes.size());
    return {start, bytes.size()};
  }

 private:
  std::size_t page_bytes_{0};
  unsigned char* base_{nullptr};
};

std::string random_input(std::mt19937& rng) {
  // Weighted towards the bytes that build sequences and characters.
  static constexpr std::string_view alphabet =
      "\033\033\033[[[OO;;~~<M1235680AaPZ\r\x7F\x03 "
      "\x80\xBF\xC3\xA9\xE2\x96\xF0\x9F\xFF\xED\xA0";
  std::uniform_int_distribution<std::size_t> length(0, 40);
  std::uniform_int_distribution<int> coin(0, 7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> any_byte(0, 255);
  std::string s(length(rng), '\0');
  for (char& c : s) c = coin(rng) == 0 ? static_cast<char>(any_byte(rng)) : alphabet[pick(rng)];
  return s;
}

TEST(KeyDecode, RandomBytesAlwaysMakeProgress) {
  GuardedBuffer guarded;
  std::mt19937 rng(437);
  for (int round = 0; round < 20000; ++round) {
    const std::string input = random_input(rng);
    const bool utf8 = round % 4 != 0;
    std::size_t pos = 0;
    while (pos < input.size()) {
      const std::span<const unsigned char> rest = guarded.place(input.substr(pos));
      Decoded d = keys::decode(rest, utf8, false);
      if (d.result == Decode::need_more) {
        ASSERT_LT(rest.size(), keys::max_sequence_bytes) << printable(input.substr(pos));
        d = keys::decode(rest, utf8, true);
        ASSERT_NE(d.result, Decode::need_more) << printable(input.substr(pos));
      }
      ASSERT_GE(d.length, 1u) << printable(input.substr(pos));
      ASSERT_LE(d.length, rest.size()) << printable(input.substr(pos));
      if (d.result == Decode::key) {
        ASSERT_NE(d.code, 0) << printable(input.substr(pos));
      }
      pos += d.length;
    }
    // However the bytes are split into reads, they make the same keys.
    const std::size_t cut = input.empty() ? 0 : rng() % input.size();
    ASSERT_EQ(decode_stream({input.substr(0, cut), input.substr(cut)}, utf8),
              decode_stream({input}, utf8))
        << printable(input) << " cut at " << cut;
  }
}

}  // namespace

// In doorway mode a board's terminal sends NUL and the PC's scan code for a key with no
// character; the escape sequences of other clients still decode as ever.
TEST(KeyDecode, DoorwayModeTakesTheScanCodeAfterANul) {
  struct DoorwayCase {
    std::string_view input;
    bool final;
    Decode result;
    std::size_t length;
    std::uint16_t code;
  };
  const DoorwayCase cases[] = {
      {"\0K"sv, false, Decode::key, 2, 0x4B00},     // Left
      {"\0Hx"sv, false, Decode::key, 2, 0x4800},    // Up, then more
      {"\0;"sv, true, Decode::key, 2, 0x3B00},      // F1
      {"\0\x2D"sv, false, Decode::key, 2, 0x2D00},  // Alt-X
      {"\0\x86"sv, false, Decode::key, 2, 0x8600},  // F12
      {"\0"sv, false, Decode::need_more, 0, 0},     // its scan code may follow
      {"\0"sv, true, Decode::key, 1, 0x0300},       // alone at last: Ctrl-2
      {"\0\0"sv, false, Decode::drop, 2, 0},        // no key has scan code 0
      {"\x1b[D"sv, false, Decode::key, 3, 0x4B00},  // Left as a VT terminal sends it
      {"a"sv, false, Decode::key, 1, 0x1E61},
  };
  for (const DoorwayCase& c : cases) {
    SCOPED_TRACE(printable(c.input));
    const Decoded d = keys::decode(bytes_of(c.input), false, c.final, true);
    EXPECT_EQ(d.result, c.result);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.code, c.code) << std::hex << d.code;
  }
  // Without the mode, a NUL is Ctrl-2 and the byte after it a key of its own.
  const Decoded plain = keys::decode(bytes_of("\0K"sv), false, false);
  EXPECT_EQ(plain.length, 1u);
  EXPECT_EQ(plain.code, 0x0300);
}
