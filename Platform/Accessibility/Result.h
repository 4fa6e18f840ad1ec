// Result: what one accessibility request gives back, a value of type T or the AxError it failed
// with.
//
// The backend keeps error kinds distinct, so every operation that yields something answers a
// Result instead of an optional. A Result never holds AxError::success as its error: making one
// from success is a programming error (std::invalid_argument).
//
// A plain value; safe to copy on any thread.
#pragma once

#include <stdexcept>
#include <utility>
#include <variant>

#include "Platform/Accessibility/AxError.h"

namespace platform::ax {

template <class T>
class Result {
 public:
  // A successful result.
  Result(T value) : storage_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  // A failed result; `error` must not be success.
  Result(AxError error) : storage_(error) {  // NOLINT(google-explicit-constructor)
    if (error == AxError::success) throw std::invalid_argument("a failed accessibility result needs an error kind");
  }

  bool ok() const { return std::holds_alternative<T>(storage_); }
  explicit operator bool() const { return ok(); }

  // AxError::success when ok().
  AxError error() const { return ok() ? AxError::success : std::get<AxError>(storage_); }

  // The value; throws std::bad_variant_access when the result failed.
  const T& value() const& { return std::get<T>(storage_); }
  T& value() & { return std::get<T>(storage_); }
  T&& value() && { return std::get<T>(std::move(storage_)); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }

  // The value when ok(), else `fallback`.
  T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

  friend bool operator==(const Result&, const Result&) = default;

 private:
  std::variant<T, AxError> storage_;
};

}  // namespace platform::ax
