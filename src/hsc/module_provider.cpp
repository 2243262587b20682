// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/module_provider.h"

#include <binstr.h>

namespace hsc {

binistream* ModuleProvider::open(std::string) const {
  // The stream only ever reads, but libbinio's constructor takes a plain pointer.
  auto* stream = new binisstream(const_cast<unsigned char*>(module_.data()), module_.size());
  stream->setFlag(binio::BigEndian, false);
  stream->setFlag(binio::FloatIEEE);
  return stream;
}

void ModuleProvider::close(binistream* stream) const {
  delete stream;
}

}  // namespace hsc
