// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer harness for the drop files' readers (DOOR32.SYS, DOOR.SYS, DORINFOn.DEF), built
// with -DKYX_FUZZ=ON by clang (see keydecode_fuzz.cpp). The first input byte picks the
// format (and DORINFOn.DEF's node); the rest is the file's text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door/drop_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const DropFileKind kind{static_cast<DropFormat>(data[0] % 3), data[0] / 3};
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const DropFileReading r = read_drop_file(text, kind);
  // A reading is a caller the door can serve, or a refusal that says why; nothing it takes
  // is out of range, and only a known connection can be told.
  check(r.ok() || !r.refusal.empty());
  check(!r.only_ascii || (!r.ok() && r.connection_known && r.file.emulation == Emulation::ascii));
  if (r.ok()) {
    check(r.connection_known && r.file.minutes_left >= 0 && r.file.node >= 0);
    check(r.file.emulation != Emulation::ascii);
    check(r.file.comm != CommType::serial);
    check(r.file.comm != CommType::telnet || r.file.socket >= 0);
  }
  check(r.file.handle.size() < size && r.file.real_name.size() < size + 1);
  return 0;
}
