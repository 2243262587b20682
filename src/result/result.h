// SPDX-License-Identifier: GPL-2.0-or-later
// What a step that can fail answers: what it gives, or why it could not, in words ("No such
// file or directory", "no display found"). Every failure of the program other than the end
// of a run (RunEnded, console/run_end.h) comes back this way, and the caller decides who is
// told and how. It includes nothing of the program's own, so that every layer may use it.
//
//   Result<int> open_it(const char* path);        // a descriptor, or why not
//   Result<void> enter(const std::string& dir);   // done, or why not
//
//   if (fd < 0) return failure(std::strerror(errno));
//   return fd;                                      // (Result<void>: return {};)
//
//   const Result<int> fd = open_it(path);
//   if (!fd.ok()) report("cannot be read: " + fd.why());
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

// Why a step failed, in words: what failure() makes, for a Result of any kind to take.
struct Failure {
  std::string why;
};

inline Failure failure(std::string why) {
  return Failure{std::move(why)};
}

// A value of T, or a Failure. Reading the value of a failure is a fault of the program: it
// stops there (abort), as no caller can go on from it.
template <class T>
class [[nodiscard]] Result {
 public:
  // A success, holding what the step gives (anything T is made from, a string literal for a
  // Result<std::string> too: only failure() makes a failure).
  template <class U = T>
  requires std::is_constructible_v<T, U&&> &&(!std::is_same_v<std::remove_cvref_t<U>, Failure>)&&(
      !std::is_same_v<std::remove_cvref_t<U>, Result>)Result(U&& value)
      : value_(std::forward<U>(value)) {}
  Result(Failure f) : why_(std::move(f.why)) {}

  bool ok() const { return value_.has_value(); }
  T& value() & { return checked(*this); }
  const T& value() const& { return checked(*this); }
  T&& value() && { return std::move(checked(*this)); }
  // Why the step failed; empty for a success.
  const std::string& why() const { return why_; }

 private:
  template <class Self>
  static auto& checked(Self& self) {
    if (!self.value_) std::abort();
    return *self.value_;
  }

  std::optional<T> value_{};
  std::string why_{};
};

// Done, or a Failure: a success is made by {}.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure f) : ok_(false), why_(std::move(f.why)) {}

  bool ok() const { return ok_; }
  // Why the step failed; empty for a success.
  const std::string& why() const { return why_; }

 private:
  bool ok_{true};
  std::string why_{};
};
