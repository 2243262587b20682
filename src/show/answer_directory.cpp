// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/answer_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string enter_answer_directory(const std::string& directory) {
  struct stat st {};
  if (stat(directory.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  if (chdir(directory.c_str()) != 0) return std::strerror(errno);
  return {};
}
