// SPDX-License-Identifier: GPL-2.0-or-later
// Hands the built-in module to libadplug's loader straight from memory: every name opens a
// read-only byte stream over the same bytes, so no file is written or read.
#pragma once

#include <adplug/fprovide.h>

#include <span>
#include <string>

namespace hsc {

// The loader checks the extension, so the module goes by a name that ends in ".hsc".
inline constexpr const char* module_file_name = "builtin.hsc";

class ModuleProvider : public CFileProvider {
 public:
  explicit ModuleProvider(std::span<const unsigned char> module) : module_(module) {}

  binistream* open(std::string name) const override;
  void close(binistream* stream) const override;

 private:
  std::span<const unsigned char> module_;
};

}  // namespace hsc
