// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/web_assets.h"

#include <array>

namespace {

// Each file's bytes, made from web/ at build time.
constexpr unsigned char index_html[] = {
#include "index.html.inc"
};
constexpr unsigned char kyx_js[] = {
#include "kyx.js.inc"
};
constexpr unsigned char keys_js[] = {
#include "keys.js.inc"
};
constexpr unsigned char vga_wasm[] = {
#include "vga.wasm.inc"
};

// The size is passed along because the bytes have no terminator and the wasm module may hold
// zeros. The view owns nothing; it stays valid because the arrays are static.
std::string_view bytes_of(const unsigned char* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

const std::array assets{
    WebAsset{"/index.html", "text/html; charset=utf-8", bytes_of(index_html, sizeof index_html)},
    WebAsset{"/kyx.js", "text/javascript; charset=utf-8", bytes_of(kyx_js, sizeof kyx_js)},
    WebAsset{"/keys.js", "text/javascript; charset=utf-8", bytes_of(keys_js, sizeof keys_js)},
    WebAsset{"/vga.wasm", "application/wasm", bytes_of(vga_wasm, sizeof vga_wasm)},
};

}  // namespace

std::span<const WebAsset> web_assets() {
  return assets;
}

const WebAsset* find_web_asset(std::string_view path) {
  // The match is exact and case-sensitive: "/" or a path with a query string finds nothing. The
  // loop binds by reference, so the returned pointer is to the static table's own entry, not to a
  // copy.
  for (const WebAsset& a : assets)
    if (a.path == path) return &a;
  return nullptr;
}
