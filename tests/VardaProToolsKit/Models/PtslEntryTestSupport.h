// Helpers for the tests of the models read from the scripting interface's entries: an entry
// written as JSON text, read as the keyed record the models' readers take.
#pragma once

#include <string_view>

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"

namespace testsupport {

inline platform::Dictionary entryFromJson(std::string_view json) {
  return *platform::JsonCoding::read(json).dictionaryIf();
}

}  // namespace testsupport
