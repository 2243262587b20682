// SPDX-License-Identifier: GPL-2.0-or-later
// Whether the terminal decodes UTF-8, asked of the terminal itself, for when the locale
// does not say so (LANG=C on a minimal server, or over SSH without the locale).
#pragma once

#include <optional>
#include <string>

// Writes one two-byte UTF-8 character at the home position and asks where the cursor went,
// then erases it. Returns true when the terminal advanced one column (it decodes UTF-8),
// false when it advanced more (it shows each byte), nothing when it did not answer within
// a fifth of a second. Keys typed meanwhile are appended to `typed`. `in_fd` must be in raw
// mode.
std::optional<bool> terminal_decodes_utf8(int in_fd, int out_fd, std::string& typed);

// The verdict from the column the cursor reports after the probe written at column 1.
std::optional<bool> utf8_from_probe_column(int column);
