// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer harness for the key decoder, built with -DKYX_FUZZ=ON by clang:
//   cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKYX_FUZZ=ON
//   cmake --build build-fuzz --target keydecode_fuzz
//   build-fuzz/tests/keydecode_fuzz -max_total_time=60
// The first input byte picks UTF-8 or raw code page 437 input, doorway mode or not, and where
// the bytes are split into two reads; the rest is what the terminal sent.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/terminal/keydecode.h"
#include "fuzz_check.h"

namespace {

// Decodes `bytes` arriving in two reads, as the terminal backend does: need_more waits for
// the next read, and after the last one the escape timeout makes the input final.
std::vector<std::uint16_t> decode_reads(std::span<const std::uint8_t> bytes, std::size_t cut,
                                        bool utf8, bool doorway) {
  std::vector<std::uint16_t> codes;
  std::size_t start = 0;
  std::size_t available = cut;
  for (;;) {
    const bool final = available == bytes.size();
    if (start == available) {
      if (final) return codes;
      available = bytes.size();
      continue;
    }
    // A fresh copy of exactly the buffered bytes, so that ASan sees any read beyond them.
    const std::vector<std::uint8_t> buffer(bytes.begin() + start, bytes.begin() + available);
    const keys::Decoded d = keys::decode(buffer, utf8, final, doorway);
    if (d.result == keys::Decode::need_more) {
      check(!final && buffer.size() < keys::max_sequence_bytes);
      available = bytes.size();
      continue;
    }
    check(d.length >= 1 && d.length <= buffer.size());
    if (d.result == keys::Decode::key) {
      check(d.code != 0);
      codes.push_back(d.code);
    }
    start += d.length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const bool doorway = (data[0] & 2) != 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const std::size_t cut = bytes.empty() ? 0 : (data[0] >> 2) % bytes.size();
  // However the bytes are split into reads, they make the same keys.
  check(decode_reads(bytes, cut, utf8, doorway) ==
        decode_reads(bytes, bytes.size(), utf8, doorway));
  return 0;
}
