// SPDX-License-Identifier: GPL-2.0-or-later
// live_play [SECONDS] [--fade-at S]
//
// Plays the built-in tune live through the program's own routines (startdatunes, then
// fadedatunes at S, then enddatunes after SECONDS, default 10) on the system's sound
// output, or unheard where none opens, and reports the CPU time the process used.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "hsc/hsc.h"
#include "options.h"

namespace {

constexpr const char* usage = "usage: live_play [SECONDS] [--fade-at S]\n";

double cpu_seconds() {
  rusage usage_now{};
  getrusage(RUSAGE_SELF, &usage_now);
  const auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return s(usage_now.ru_utime) + s(usage_now.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = render_wav::parse_options(argc, argv, usage);
  if (!options || options->positional.size() > 1 || options->module || options->stop_at_s) {
    if (options) std::fprintf(stderr, "%s", usage);
    return 2;
  }
  const double length_s =
      options->positional.empty() ? 10.0 : std::strtod(options->positional[0].c_str(), nullptr);

  using clock = std::chrono::steady_clock;
  const auto started = clock::now();
  const auto at = [&](double s) {
    return started + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(s));
  };
  startdatunes();
  if (options->fade_at_s && *options->fade_at_s < length_s) {
    std::this_thread::sleep_until(at(*options->fade_at_s));
    fadedatunes();
  }
  std::this_thread::sleep_until(at(length_s));
  enddatunes();

  const double wall_s = std::chrono::duration<double>(clock::now() - started).count();
  const double cpu_s = cpu_seconds();
  std::printf("wall_s %.3f cpu_s %.4f cpu_share %.4f\n", wall_s, cpu_s, cpu_s / wall_s);
  return 0;
}
