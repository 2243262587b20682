// SPDX-License-Identifier: GPL-2.0-or-later
#include "wav_file.h"

#include <cstdio>
#include <vector>

namespace render_wav {

namespace {

// Builds the whole file in memory, a 44-byte header and then the samples, and writes it in one go.
// Numbers go out low byte first through put_u16, whatever the machine's own byte order.
void put_u16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put_u32(std::vector<unsigned char>& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

// The tag must have four characters; its terminating null is not written.
void put_tag(std::vector<unsigned char>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool write_wav(const std::string& path, std::span<const std::int16_t> samples, int rate_hz,
               int channels) {
  constexpr std::uint32_t bytes_per_sample = 2;
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * bytes_per_sample);
  std::vector<unsigned char> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // Counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data chunk's
  // header, then the samples.
  put_u32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);  // size of the format chunk
  put_u16(out, 1);   // PCM
  put_u16(out, static_cast<std::uint32_t>(channels));
  put_u32(out, static_cast<std::uint32_t>(rate_hz));
  // Bytes per second: 44,100 Hz in stereo gives 176,400.
  put_u32(out, static_cast<std::uint32_t>(rate_hz * channels) * bytes_per_sample);
  put_u16(out, static_cast<std::uint32_t>(channels) * bytes_per_sample);
  put_u16(out, 16);  // bits per sample
  put_tag(out, "data");
  put_u32(out, data_bytes);
  for (std::int16_t s : samples) put_u16(out, static_cast<std::uint16_t>(s));

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // Closes even after a short write, and counts a failed close as failure, since buffered bytes
  // may only reach the disk then.
  return std::fclose(file) == 0 && written;
}

}  // namespace render_wav
