// SPDX-License-Identifier: GPL-2.0-or-later
// SPACE: the built-in tune, one module in the HSC-Tracker format, written by the composer
// (tools/compose) from space.score. The player reads it in place for as long as it plays.
#pragma once

inline constexpr unsigned long space_size = 16563;

inline constexpr unsigned char SPACE[space_size] = {
#include "space.inc"
};
