// SPDX-License-Identifier: GPL-2.0-or-later
// render_wav OUT.wav [SECONDS] [--fade-at S] [--stop-at S] [--module FILE.hsc]
//            [--chip-stream FILE [--told-ahead S]]
//
// Renders the built-in tune (or another module) offline, through the player's playback
// code, to a 44.1 kHz 16-bit stereo WAV file: SECONDS long (default 30), the fade started
// and the tune stopped at the given times, as HSC_FADE and HSC_STOP would do live. A time
// falls on the nearest sample, so S = n / 44100 (with enough digits) is sample n.
// --chip-stream also writes what the card did, as the web page's stream carries it;
// with --told-ahead, as a web session tells it: S seconds ahead whenever less than a fifth
// of that is left, the fade and the stop cutting what they change.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "hsc/chip_stream.h"
#include "hsc/playback.h"
#include "hsc/tune_forecast.h"
#include "options.h"
#include "space.h"
#include "wav_file.h"

namespace {

constexpr const char* usage =
    "usage: render_wav OUT.wav [SECONDS] [--fade-at S] [--stop-at S] [--module FILE.hsc]\n"
    "                  [--chip-stream FILE [--told-ahead S]]\n";
constexpr double default_length_s = 30;

std::size_t frame_at(double seconds) {
  return static_cast<std::size_t>(std::llround(seconds * hsc::sample_rate_hz));
}

struct Event {
  std::size_t frame = 0;
  void (*apply)(hsc::Playback&) = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const auto options = render_wav::parse_options(argc, argv, usage);
  if (!options || options->positional.empty() || options->positional.size() > 2) {
    if (options) std::fprintf(stderr, "%s", usage);
    return 2;
  }
  double length_s = default_length_s;
  if (options->positional.size() == 2)
    length_s = std::strtod(options->positional[1].c_str(), nullptr);

  std::vector<unsigned char> module(SPACE, SPACE + space_size);
  if (options->module) {
    std::ifstream in(*options->module, std::ios::binary);
    module.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  hsc::ChipStreamEncoder stream;
  hsc::Playback playback;
  if (options->chip_stream) playback.set_event_sink(&stream);
  if (!playback.start(module)) {
    std::fprintf(stderr, "render_wav: the module does not load\n");
    return 1;
  }

  std::vector<Event> events;
  if (options->fade_at_s) {
    events.push_back({frame_at(*options->fade_at_s), [](hsc::Playback& p) { p.request_fade(); }});
  }
  if (options->stop_at_s) {
    events.push_back({frame_at(*options->stop_at_s), [](hsc::Playback& p) { p.stop(); }});
  }
  std::sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.frame < b.frame; });

  const std::size_t total_frames = frame_at(length_s);
  std::vector<std::int16_t> samples(total_frames * hsc::channels);
  hsc::TuneForecast told;
  const std::size_t ahead =
      options->chip_stream && options->told_ahead_s ? frame_at(*options->told_ahead_s) : 0;
  std::size_t frame = 0;
  // Renders on to `until`, telling the tune ahead where it is told ahead.
  auto render_until = [&](std::size_t until) {
    while (frame < until) {
      std::size_t to = until;
      if (ahead > 0) {
        if (!told.telling() || static_cast<std::size_t>(told.told_until()) <= frame + ahead / 5)
          told.tell(playback, static_cast<std::int64_t>(frame + ahead), stream);
        if (told.telling())
          to = std::min(to, static_cast<std::size_t>(told.told_until()) - ahead / 5 + 1);
      }
      playback.render(
          std::span(samples).subspan(frame * hsc::channels, (to - frame) * hsc::channels));
      frame = to;
    }
  };
  for (const Event& e : events) {
    render_until(std::min(e.frame, total_frames));
    if (ahead > 0) told.change(playback, stream);
    e.apply(playback);
  }
  render_until(total_frames);

  if (!render_wav::write_wav(options->positional[0], samples, hsc::sample_rate_hz, hsc::channels)) {
    std::fprintf(stderr, "render_wav: cannot write %s\n", options->positional[0].c_str());
    return 1;
  }
  if (options->chip_stream) {
    const std::vector<std::uint8_t> bytes = stream.take();
    std::ofstream out(*options->chip_stream, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "render_wav: cannot write %s\n", options->chip_stream->c_str());
      return 1;
    }
  }
  return 0;
}
