// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/answer_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The working directory changes only in the last call, so a failure leaves it as it was; errno is
// read right after the call that set it.
Result<void> enter_answer_directory(const std::string& directory) {
  struct stat st {};
  if (stat(directory.c_str(), &st) != 0) return failure(std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return failure(std::strerror(ENOTDIR));
  if (chdir(directory.c_str()) != 0) return failure(std::strerror(errno));
  return {};
}
