// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/dac.h"

Dac power_on_dac() {
  Dac dac{};
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int primary_bit, int secondary_bit) {
      // Both bits set give 63, full scale; index 20 (binary 010100) gives red 42, green 21, blue
      // 0: brown.
      return static_cast<std::uint8_t>(((i >> primary_bit) & 1) * 42 +
                                       ((i >> secondary_bit) & 1) * 21);
    };
    dac[i] = DacEntry{level(2, 5), level(1, 4), level(0, 3)};
  }
  return dac;
}
