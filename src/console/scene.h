// SPDX-License-Identifier: GPL-2.0-or-later
// Where the show is: the stages it goes through, in order. The show names each as it comes
// to it; a backend with someone to tell (the web page's status line) passes it on, the
// others have no use for it.
#pragma once

#include <cstdint>

// The values travel to the web page as they are (web/PROTOCOL.md): never renumber them.
enum class Scene : std::uint8_t {
  dialling = 1,      // the intro: the modem dials the board, the login types itself
  menu = 2,          // the trade menu
  form = 3,          // a trade's form
  instructions = 4,  // what to do with the answer file
  farewell = 5,      // the fade, the title and the credit, then the end
};
