// InstrumentType: one instrument word of an import category, such as "kick" or "drum machine".
//
// Every import category holds an ordered list of them; a track whose name, file name or
// recognised sound carries one of those words belongs to that category. Words come from the
// built-in vocabulary (`isCustom` clear, `id` the lower-case canonical word, `name` its display
// form) or are typed in by the user (`isCustom` set, `id` and `name` both the typed text). The
// category matching rules read `id` and `name`; the category resolver also reads `isCustom`.
//
// Identity is `id` alone: two words are equal, and hash alike, when their ids are canonically
// equivalent texts, whatever their names and custom flags ("kick" and "Kick" are different words).
// Lists and pickers tell entries apart by `id` for the same reason.
//
// A plain value; copy it freely and use it from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct InstrumentType {
  // The word in the form in which it is matched.
  std::string id;
  // The word as shown to the user.
  std::string name;
  // Set for a word the user typed in, clear for a vocabulary word.
  bool isCustom = false;

  // "id" is required (a missing key or a null fails); a missing or null "name" gives the value of
  // "id", a missing or null "isCustom" gives false. A value of the wrong type under any of the
  // three keys fails the reading; other keys are ignored.
  static InstrumentType decode(const platform::Decoder& decoder);
  // Always writes "id", "name" and "isCustom", in that order.
  platform::Value encode() const;

  // Equal when the ids are canonically equivalent; `name` and `isCustom` take no part.
  friend bool operator==(const InstrumentType& a, const InstrumentType& b);
};

}  // namespace orvin2

// Hashes the canonical form of `id` only, consistent with equality.
template <>
struct std::hash<orvin2::InstrumentType> {
  std::size_t operator()(const orvin2::InstrumentType& instrument) const;
};
