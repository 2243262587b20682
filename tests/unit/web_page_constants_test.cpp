// SPDX-License-Identifier: GPL-2.0-or-later
// The page's constants as the server serves them (constants.js, made at build time) are the
// program's own: the page and its session read one protocol, by one clock.
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "console/retrace.h"
#include "console/vga_picture.h"
#include "console/web/page_latency.h"
#include "console/web/web_frame.h"
#include "console/web/web_protocol.h"
#include "hsc/playback.h"
#include "serve/web_assets.h"

namespace {

// Every `export const NAME = NUMBER;` line of a module, by name.
std::map<std::string, double, std::less<>> exported_numbers(std::string_view module) {
  constexpr std::string_view head = "export const ";
  std::map<std::string, double, std::less<>> numbers;
  while (!module.empty()) {
    const std::size_t end = module.find('\n');
    std::string_view line = module.substr(0, end);
    module = end == std::string_view::npos ? std::string_view{} : module.substr(end + 1);
    if (!line.starts_with(head) || !line.ends_with(';')) continue;
    line.remove_prefix(head.size());
    line.remove_suffix(1);
    const std::size_t equals = line.find(" = ");
    if (equals == std::string_view::npos) continue;
    const std::string_view number = line.substr(equals + 3);
    double value = 0;
    const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
    if (read.ec == std::errc{} && read.ptr == number.data() + number.size())
      numbers.emplace(line.substr(0, equals), value);
  }
  return numbers;
}

TEST(PageConstants, AreTheProgramsOwn) {
  const WebAsset* asset = find_web_asset("/constants.js");
  ASSERT_NE(asset, nullptr);
  const auto page = exported_numbers(asset->bytes);
  const std::pair<const char*, double> program[] = {
      {"PROTOCOL_VERSION", web::protocol_version},
      {"MSG_HELLO", static_cast<double>(web::SessionMessage::hello)},
      {"MSG_FRAME", static_cast<double>(web::SessionMessage::frame)},
      {"MSG_CHIP", static_cast<double>(web::SessionMessage::chip)},
      {"PAGE_KEYS", static_cast<double>(web::PageMessage::keys)},
      {"PAGE_TEXT", static_cast<double>(web::PageMessage::text)},
      {"PICTURE_WIDTH", vga::picture_width},
      {"PICTURE_HEIGHT", vga::picture_height},
      // Exactly: the page counts the session's frames from its clock by this rate.
      {"RETRACE_HZ", retrace_hz},
      {"CHIP_RATE_HZ", hsc::sample_rate_hz},
      {"LATENCY_S", std::chrono::duration<double>(web::page_latency).count()},
  };
  for (const auto& [name, value] : program) {
    const auto it = page.find(name);
    ASSERT_NE(it, page.end()) << name;
    EXPECT_EQ(it->second, value) << name;
  }
  // The picture changes only where text or cursor may change their blink.
  const double blink = page.at("BLINK_FRAMES");
  EXPECT_EQ(std::fmod(vga::text_blink_frames, blink), 0);
  EXPECT_EQ(std::fmod(vga::cursor_blink_frames, blink), 0);
}

}  // namespace
