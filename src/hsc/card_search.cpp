// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/card_search.h"

namespace hsc {

[[gnu::weak]] bool next_card_search_fails() {
  return false;
}

}  // namespace hsc
