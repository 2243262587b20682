// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/terminfo_caps.h"

#include <term.h>
#include <unistd.h>

#include <cstring>
#include <string>

TerminfoCaps terminfo_caps(const char* term) {
  TerminfoCaps caps;
  if (!term || !*term) return caps;
  int status = 0;
  // With a status to fill in, setupterm prints nothing when the type is unknown. Status 1
  // is an entry found: read, or refused for a hardcopy terminal.
  const int result = setupterm(term, STDOUT_FILENO, &status);
  if (status != 1) return caps;
  caps.known = true;
  if (result != 0) return caps;
  const char* cup = tigetstr("cup");
  caps.cursor_addressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  const int colours = tigetnum("colors");
  caps.colours = colours > 0 ? colours : -1;
  del_curterm(cur_term);
  cur_term = nullptr;
  return caps;
}

Result<void> check_terminal_type(const char* term, const TerminfoCaps& caps) {
  // "dumb" is refused by name too, for a system without its entry.
  const bool dumb = term && std::strcmp(term, "dumb") == 0;
  if (!dumb && (!caps.known || caps.cursor_addressing)) return {};
  return failure(std::string("TERM=") + term +
                 " cannot show the screen: it has no cursor addressing");
}
