// SPDX-License-Identifier: GPL-2.0-or-later
// The optional components a kyxapp is built with (CMake's KYX_WINDOW and KYX_WEB). The
// terminal and the door are always there; a build without the window or the web page has
// none of its code, and refuses its options.
#pragma once

struct Components {
  bool window{true};  // --window: the SDL2 window
  bool web{true};     // --serve: the web server and its page
};

// Every component: what the command line means when nothing is left out.
inline constexpr Components every_component{};

// This kyxapp's own.
inline constexpr Components built_components{KYX_BUILT_WINDOW, KYX_BUILT_WEB};
