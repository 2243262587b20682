// SPDX-License-Identifier: GPL-2.0-or-later
// The page and everything it loads, built into the program: nothing is read from disk to
// answer a request.
#pragma once

#include <span>
#include <string_view>

struct WebAsset {
  std::string_view path;  // as requested: "/index.html"
  std::string_view content_type;
  std::string_view bytes;
};

// Every asset, the page first.
std::span<const WebAsset> web_assets();
// The asset at `path`, or nullptr.
const WebAsset* find_web_asset(std::string_view path);
