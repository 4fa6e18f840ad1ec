// LocalizedOrder: the order in which a file browser lists names, and the search-field match that
// goes with it.
//
// Lists the user sees (presets, routes, bus names, files in a folder) are sorted the way a file
// browser sorts: letters alphabetically without regard to case first, runs of digits by their
// numeric value ("Track 2" before "Track 10", "file9" before "file10"), accents counting only
// after the letters themselves. Case and accents still break ties, so two different names
// compare equal only when they are canonically equivalent or differ only in characters that
// collation ignores (such as control characters). Search fields filter by `contains`, which
// ignores case, diacritics and character width.
//
// The order is the Unicode collation algorithm with the root (language-neutral) rules and numeric
// ordering, at tertiary strength; the system runs with a neutral locale, so this is the user's
// localized order on every machine.
//
// Thread safety: a LocalizedOrder is immutable after construction. Its collators are configured
// once in the constructor and never changed, and ICU's comparison functions on an unchanged
// collator are safe to call concurrently, so `compare`, `less` and `contains` may be called from
// any number of threads at once. `shared()` is built on first use (thread-safe) and lives for
// the whole process. Ill-formed UTF-8 is read as described in Utf8.h. Construction throws only
// when ICU itself fails.
#pragma once

#include <compare>
#include <memory>
#include <string_view>

namespace platform {

class LocalizedOrder {
 public:
  LocalizedOrder();
  ~LocalizedOrder();
  LocalizedOrder(const LocalizedOrder&) = delete;
  LocalizedOrder& operator=(const LocalizedOrder&) = delete;
  // A moved-from order may only be destroyed or assigned to.
  LocalizedOrder(LocalizedOrder&&) noexcept;
  LocalizedOrder& operator=(LocalizedOrder&&) noexcept;

  // The process-wide instance, for callers that do not hold their own.
  static const LocalizedOrder& shared();

  std::weak_ordering compare(std::string_view a, std::string_view b) const;

  // `compare(a, b) < 0`, for std::stable_sort and ordered containers.
  bool less(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

  // Whether `needle` occurs in `haystack` ignoring case, diacritics and width ("Bäcker" contains
  // "ACK"; "straße" contains "SS"). An empty needle is found nowhere.
  bool contains(std::string_view haystack, std::string_view needle) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
