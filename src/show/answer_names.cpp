// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/answer_names.h"

#include <fcntl.h>

#include <cerrno>

namespace {

// So many callers' files of one trade in one directory means something else is wrong.
constexpr int most_names = 10'000;

}  // namespace

std::string numbered_name(const std::string& name, int n) {
  if (n <= 1) return name;
  const std::size_t dot = name.rfind('.');
  const std::size_t at = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, at) + '-' + std::to_string(n) + name.substr(at);
}

FreshFile create_first_free(const std::string& directory, const std::string& name, mode_t mode) {
  FreshFile f;
  const std::string prefix = directory.empty() ? "" : directory + '/';
  for (int n = 1; n <= most_names; ++n) {
    f.name = numbered_name(name, n);
    // O_EXCL: the name is ours only if this call made it; it never follows a planted link.
    f.fd =
        ::open((prefix + f.name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (f.fd >= 0) {
      f.error = 0;
      return f;
    }
    f.error = errno;
    if (f.error != EEXIST) return f;
  }
  return f;
}
