// SPDX-License-Identifier: GPL-2.0-or-later
// A canonical WAV file: 16-bit signed little-endian PCM, interleaved channels.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace render_wav {

bool write_wav(const std::string& path, std::span<const std::int16_t> samples, int rate_hz,
               int channels);

}  // namespace render_wav
