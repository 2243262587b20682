// SPDX-License-Identifier: GPL-2.0-or-later
#include "serve/web_assets.h"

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
constexpr unsigned char constants_js[] = {
#include "constants.js.inc"
};
constexpr unsigned char vga_wasm[] = {
#include "vga.wasm.inc"
};
// The tune: the FM chip, the worklet that plays it, and the page's clock around them.
constexpr unsigned char chip_wasm[] = {
#include "chip.wasm.inc"
};
constexpr unsigned char page_tune_js[] = {
#include "page_tune.js.inc"
};
constexpr unsigned char tune_worklet_js[] = {
#include "tune_worklet.js.inc"
};
constexpr unsigned char tune_schedule_js[] = {
#include "tune_schedule.js.inc"
};
constexpr unsigned char chip_module_js[] = {
#include "chip_module.js.inc"
};

std::string_view bytes_of(const unsigned char* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Every script is a module, which a browser runs only when it comes as JavaScript.
constexpr std::string_view script = "text/javascript; charset=utf-8";

const std::array assets{
    WebAsset{"/index.html", "text/html; charset=utf-8", bytes_of(index_html, sizeof index_html)},
    WebAsset{"/kyx.js", script, bytes_of(kyx_js, sizeof kyx_js)},
    WebAsset{"/keys.js", script, bytes_of(keys_js, sizeof keys_js)},
    WebAsset{"/constants.js", script, bytes_of(constants_js, sizeof constants_js)},
    WebAsset{"/vga.wasm", "application/wasm", bytes_of(vga_wasm, sizeof vga_wasm)},
    WebAsset{"/chip.wasm", "application/wasm", bytes_of(chip_wasm, sizeof chip_wasm)},
    WebAsset{"/page_tune.js", script, bytes_of(page_tune_js, sizeof page_tune_js)},
    WebAsset{"/tune_worklet.js", script, bytes_of(tune_worklet_js, sizeof tune_worklet_js)},
    WebAsset{"/tune_schedule.js", script, bytes_of(tune_schedule_js, sizeof tune_schedule_js)},
    WebAsset{"/chip_module.js", script, bytes_of(chip_module_js, sizeof chip_module_js)},
};

}  // namespace

std::span<const WebAsset> web_assets() {
  return assets;
}

const WebAsset* find_web_asset(std::string_view path) {
  for (const WebAsset& a : assets)
    if (a.path == path) return &a;
  return nullptr;
}
