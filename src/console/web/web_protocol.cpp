// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/web_protocol.h"

#include "console/terminal/keydecode.h"

namespace web {
namespace {

bool is_control(std::uint8_t b) {
  return b < 0x20 || b == 0x7F;
}

PageInput decode_keys(std::span<const std::uint8_t> body) {
  PageInput in;
  if (body.empty() || body.size() % 2 != 0) return in;
  for (std::size_t i = 0; i < body.size(); i += 2) {
    // Low byte first: the bytes 0x0D 0x1C give 0x1C0D. A zero code anywhere also drops the keys
    // decoded before it.
    const auto code = static_cast<std::uint16_t>(body[i] | body[i + 1] << 8);
    // 0 is the keyboard poll's "no key": no key ever has it.
    if (code == 0) return {};
    in.keys.push_back(code);
  }
  in.ok = true;
  return in;
}

PageInput decode_text(std::span<const std::uint8_t> body) {
  PageInput in;
  if (body.empty()) return in;
  // One control byte refuses the whole text before any decoding, so an escape (0x1B) never reaches
  // keys::decode.
  for (std::uint8_t b : body)
    if (is_control(b)) return in;
  std::span<const unsigned char> rest(body.data(), body.size());
  while (!rest.empty()) {
    const keys::Decoded d = keys::decode(rest, true, true);
    if (d.result == keys::Decode::key) in.keys.push_back(d.code);
    // At least one byte goes each round, so the loop ends even on a length of 0, and never more
    // than remain, which subspan requires. Bytes that give no key are skipped without failing the
    // message.
    rest = rest.subspan(std::min(rest.size(), std::max<std::size_t>(1, d.length)));
  }
  in.ok = true;
  return in;
}

}  // namespace

PageInput decode_page_message(std::span<const std::uint8_t> message) {
  if (message.empty() || message.size() > max_page_message_bytes) return {};
  const std::span<const std::uint8_t> body = message.subspan(1);
  switch (static_cast<PageMessage>(message[0])) {
    case PageMessage::keys:
      return decode_keys(body);
    case PageMessage::text:
      return decode_text(body);
  }
  // A type byte outside the enum matches no case and ends here, with ok false.
  return {};
}

}  // namespace web
