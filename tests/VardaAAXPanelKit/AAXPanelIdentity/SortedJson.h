// SortedJson: a value's JSON text with its keys sorted and slashes left as they are, so the tests
// of the identity records can compare what a record writes with one fixed text.
#pragma once

#include <string>

#include "Platform/Coding/JsonCoding.h"

namespace testsupport {

inline std::string sortedJson(const platform::Value& value) {
  return platform::JsonCoding::write(value, {.escapeSlashes = false, .sortedKeys = true});
}

}  // namespace testsupport
