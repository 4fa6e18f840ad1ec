// PTSLReplyValue: the lenient readings through which the kit's reply records take single values out
// of a PTSL reply entry (a dictionary the JSON reader made from the reply body).
//
// Pro Tools reports some numbers as JSON numbers and others as texts, and may leave keys out; a
// record reads every value through one of these functions, which never fail: a missing value (a
// null pointer, from Dictionary::find) or one of another kind gives no value or the empty text, and
// the record puts its own fallback in its place.
//
// Pure functions; call from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Value.h"

namespace varda::protools::PTSLReplyValue {

// A signed 64-bit integer, first match wins: an integer number that fits; any other number
// truncated toward zero (no value when it is not finite or lies outside the 64-bit range); a text
// that is an optional "+" or "-" followed by one or more ASCII digits and nothing else, within the
// 64-bit range. No value for anything else, a missing value included.
std::optional<std::int64_t> int64(const platform::Value* value);

// The signed 64-bit integer of a decimal text, as `int64` reads texts.
std::optional<std::int64_t> parseInt64(std::string_view text);

// The text held, or the empty text for a missing value or one of another kind.
std::string text(const platform::Value* value);

// The text held, a number written as its usual decimal text (integers exactly, a real with the
// fewest digits that read back to it, "2" for 2.0), or the empty text for anything else (booleans,
// containers, a missing value).
std::string scalarText(const platform::Value* value);

}  // namespace varda::protools::PTSLReplyValue
