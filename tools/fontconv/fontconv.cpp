// SPDX-License-Identifier: GPL-2.0-or-later
// fontconv: converts a Linux console font into the character generator the window draws
// with: 256 glyphs of 8 x 16 pixels in code page 437 order, 4,096 bytes.
//
//   fontconv <font.psf or font.psf.gz> <out.bin>
//
// Nothing is written unless every byte of code page 437 found its glyph.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/convert_main.h"
#include "fontconv/cp437_font.h"
#include "fontconv/psf.h"

namespace {

bool gzip_compressed(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

// The file's bytes, inflated when they are gzip-compressed (as Debian ships its fonts).
bool inflate_font(const std::string& source, std::vector<std::uint8_t>& out) {
  if (!gzip_compressed(source)) {
    out.assign(source.begin(), source.end());
    return true;
  }
  z_stream z{};
  constexpr int gzip_window_bits = 15 + 16;
  if (inflateInit2(&z, gzip_window_bits) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data()));
  z.avail_in = static_cast<uInt>(source.size());
  int status = Z_OK;
  std::uint8_t buffer[16384];
  while (status == Z_OK) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  }
  inflateEnd(&z);
  return status == Z_STREAM_END;
}

tools::Made convert(const std::string& source) {
  std::vector<std::uint8_t> bytes;
  if (!inflate_font(source, bytes)) return {{}, {tools::Problem(0, "a broken gzip stream")}};
  const Result<fontconv::PsfFont> psf = fontconv::parse_psf(bytes);
  if (!psf.ok()) return {{}, {tools::Problem(0, psf.why())}};
  const fontconv::Cp437Font font = fontconv::cp437_font(psf.value());
  std::vector<tools::Problem> problems;
  for (const std::string& what : font.problems) problems.emplace_back(0, what);
  if (!problems.empty()) return {{}, problems};
  return {{font.table.begin(), font.table.end()}, {}};
}

}  // namespace

int main(int argc, char** argv) {
  return tools::convert_main(argc, argv, "fontconv", "<font.psf[.gz]> <out.bin>", convert);
}
