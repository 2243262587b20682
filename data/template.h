// SPDX-License-Identifier: GPL-2.0-or-later
// TEMPLATE: the built-in background screen, 80 columns by 24 rows, row by row, each cell a
// character byte (code page 437) followed by an attribute byte. Converted at build time
// from template.art.
#pragma once

inline constexpr int template_columns = 80;
inline constexpr int template_rows = 24;

inline constexpr unsigned char TEMPLATE[template_columns * template_rows * 2] = {
#include "template.inc"
};
