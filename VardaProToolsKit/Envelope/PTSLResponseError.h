// PTSLResponseError: the error payload of a reply as a list of entries. Pro Tools writes it either
// as an object with an "errors" list or, from some commands, as one bare entry; the client core
// reads both shapes through decode(payload) before it judges a reply.
//
// A plain value; the functions are pure and may be called from any thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "VardaProToolsKit/Envelope/PTSLCommandError.h"

namespace varda::protools {

struct PTSLResponseError {
  std::vector<PTSLCommandError> errors;

  // The object shape: the key "errors" is required and must hold a list of entries.
  static PTSLResponseError decode(const platform::Decoder& decoder);

  // The entries of an error payload text: read first as an object with an "errors" list (which may
  // be empty), failing that as one single entry (a list of one). Nothing when the text is neither,
  // an empty text or text that is not JSON included. Never fails.
  static std::optional<std::vector<PTSLCommandError>> decode(std::string_view payload);
};

}  // namespace varda::protools
