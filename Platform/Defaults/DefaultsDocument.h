// DefaultsDocument: turns a domain's values into the bytes of its JSON document and back.
//
// The format is described at the top of Defaults.h. Used by DefaultsStore; kept apart so the
// format can be tested and read on its own.
#pragma once

#include "Platform/Coding/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DefaultsDocument {
 public:
  DefaultsDocument() = delete;

  static constexpr int kVersion = 1;

  // The document for `values`. Throws DefaultsError(invalidValue) for a value nested deeper than
  // Defaults::kMaxNesting, for text that is not valid UTF-8, and when the document would hold
  // more than Defaults::kMaxValues values or be larger than Defaults::kMaxDocumentSize.
  static std::string encode(const Dictionary& values);

  // Throws what encode would throw for a document holding just this entry. Lets a caller's
  // change be refused on its own before it joins other changes in one write.
  static void checkEntry(std::string_view key, const Value& value);

  // The values of a document, or nullopt when `text` is not a well-formed document of this
  // version. Never throws for any input (short of running out of memory).
  static std::optional<Dictionary> decode(std::string_view text);
};

}  // namespace platform
