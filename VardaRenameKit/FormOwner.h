// FormOwner: one knowledge-base entry that owns a keyword form (an automaton pattern).
//
// A normalised form may belong to several entries; each pattern keeps its owners in the order they
// were registered. `isCanonical` says the form is the normalised "keep" of that entry rather than
// one of its alternatives; the confidence scoring rates canonical forms higher.
#pragma once

#include <cstdint>

namespace varda::rename {

struct FormOwner {
  std::int32_t entryIndex = 0;
  bool isCanonical = false;

  friend bool operator==(const FormOwner&, const FormOwner&) = default;
};

}  // namespace varda::rename
