// SPDX-License-Identifier: GPL-2.0-or-later
// Asking the terminal a question at start-up: the request goes out on its output, and the
// reply comes back on the keyboard's input, mixed with whatever the user types meanwhile.
#pragma once

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

// Writes `request` to `out_fd`, then reads `in_fd` until the bytes read hold a match of
// `reply` or `timeout` has passed. Returns the reply's bytes, or nothing when no reply came
// in time (or the input ended). Every other byte read, before or after the reply, is
// appended in order to `typed`: the keys typed meanwhile, for the key decoder. A signal
// does not cut the wait short. `in_fd` must be in raw mode, so that the reply is neither
// echoed nor held back for a whole line.
std::optional<std::string> query_terminal(int in_fd, int out_fd, std::string_view request,
                                          const std::regex& reply,
                                          std::chrono::milliseconds timeout, std::string& typed);
