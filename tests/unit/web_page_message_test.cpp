// SPDX-License-Identifier: GPL-2.0-or-later
// The page's messages: keys as BIOS codes, text as the terminal's decoder reads it, and
// every malformed message refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/web/web_protocol.h"

namespace {

// Feeds hand-built messages to the page message decoder and checks whether each is accepted and
// which key codes come out. The first byte gives the type: 0x01 for key codes, 0x02 for text. The
// two builders below make the messages, and a table pairs each with its expected result.
std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> v;
  for (int b : list) v.push_back(static_cast<std::uint8_t>(b));
  return v;
}

// Fills every byte with the type 0x02, then copies the text over all but the first: "aZ" gives 02
// 61 5A, and an empty string gives the type byte alone.
std::vector<std::uint8_t> text(const std::string& s) {
  std::vector<std::uint8_t> v(s.size() + 1, 0x02);
  std::copy(s.begin(), s.end(), v.begin() + 1);
  return v;
}

struct Case {
  const char* name;
  std::vector<std::uint8_t> message;
  bool ok;
  std::vector<std::uint16_t> keys;
};

TEST(WebPageMessage, DecodesKeysAndTextAndRefusesTheRest) {
  // Key codes travel low byte first: 00 48 is 0x4800. Text that cannot be turned into keys is
  // accepted but yields none, whereas a control character refuses the whole message.
  const Case cases[] = {
      {"Up, Enter", bytes({0x01, 0x00, 0x48, 0x0D, 0x1C}), true, {0x4800, 0x1C0D}},
      {"Alt+Space", bytes({0x01, 0x20, 0x39}), true, {0x3920}},
      {"text with its scan codes", text("aZ "), true, {0x1E61, 0x2C5A, 0x3920}},
      {"é as code page 437", text("\xC3\xA9"), true, {0x0082}},
      {"no code page 437 form", text("\xE2\x82\xAC"), true, {}},
      {"not UTF-8", text("\xFF"), true, {}},
      {"empty", {}, false, {}},
      {"unknown type", bytes({0x07, 0x00, 0x48}), false, {}},
      {"keys: none", bytes({0x01}), false, {}},
      {"keys: half a code", bytes({0x01, 0x00, 0x48, 0x0D}), false, {}},
      {"keys: the no-key code", bytes({0x01, 0x00, 0x00}), false, {}},
      {"text: none", text(""), false, {}},
      {"text: a control character", text("a\x1b[A"), false, {}},
      {"text: DEL", text("\x7f"), false, {}},
  };
  for (const Case& c : cases) {
    const web::PageInput in = web::decode_page_message(c.message);
    EXPECT_EQ(in.ok, c.ok) << c.name;
    // Keys are compared for accepted messages only; what a refused one leaves in them is not
    // pinned down.
    if (c.ok) {
      EXPECT_EQ(in.keys, c.keys) << c.name;
    }
  }
}

TEST(WebPageMessage, RefusesMessagesBeyondTheLimit) {
  // The type byte plus an even number of key bytes, so the size alone is the reason for refusal
  // and not half a code.
  std::vector<std::uint8_t> at_limit(web::max_page_message_bytes + 1, 0x1C);
  at_limit[0] = 0x01;
  EXPECT_FALSE(web::decode_page_message(at_limit).ok);
  at_limit.resize(web::max_page_message_bytes - 1);  // a whole number of codes
  EXPECT_TRUE(web::decode_page_message(at_limit).ok);
}

}  // namespace
