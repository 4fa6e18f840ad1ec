/*
 * Parses the payload once and then tries two shapes on the same document, the list first and the
 * bare entry second.
 */
#include "VardaProToolsKit/Envelope/PTSLResponseError.h"

#include <exception>

#include "Platform/Coding/JsonCoding.h"

namespace varda::protools {

PTSLResponseError PTSLResponseError::decode(const platform::Decoder& decoder) {
  return PTSLResponseError{decoder.decode<std::vector<PTSLCommandError>>("errors")};
}

std::optional<std::vector<PTSLCommandError>> PTSLResponseError::decode(std::string_view payload) {
  platform::Value document;
  try {
    document = platform::JsonCoding::read(payload);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // An empty "errors" list already succeeds here, so the result is a present, empty vector and the
  // single-entry attempt is not made.
  try {
    return platform::decodeValue<PTSLResponseError>(document).errors;
  } catch (const std::exception&) {
  }
  try {
    return std::vector<PTSLCommandError>{platform::decodeValue<PTSLCommandError>(document)};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace varda::protools
