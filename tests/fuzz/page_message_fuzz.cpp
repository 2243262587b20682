// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer harness for what a web session and its page read from each other, built with
// -DKYX_FUZZ=ON by clang:
//   cmake --build build-fuzz --target page_message_fuzz
//   build-fuzz/tests/page_message_fuzz -max_total_time=60
// The session decodes the page's messages (keys and text); the page applies the session's
// frames. Neither may read past a message, accept a key code of 0, or half-apply a frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/web/web_frame.h"
#include "console/web/web_protocol.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh copy of exactly the message, so that ASan sees any read beyond it.
  const std::vector<std::uint8_t> message(data, data + size);
  const web::PageInput in = web::decode_page_message(message);
  if (in.ok) {
    check(!message.empty() && message.size() <= web::max_page_message_bytes);
    for (std::uint16_t code : in.keys) check(code != 0);
  } else {
    check(in.keys.empty());  // a message is taken whole or not at all
  }

  web::Shown shown;
  shown.video[0].ch = 'K';
  const web::Shown before = shown;
  if (web::apply_frame_message(message, shown)) {
    // A frame that applies is one the session could have sent: sending the screen it gave
    // and applying that gives the same screen.
    Machine m;
    m.video = shown.video;
    m.dac = shown.dac;
    web::Shown sent, again;
    check(web::apply_frame_message(web::frame_message(m, shown.frame, sent), again));
    check(again.video == shown.video && again.dac == shown.dac);
  } else {
    check(shown.video == before.video && shown.dac == before.dac && !shown.any);
  }
  return 0;
}
