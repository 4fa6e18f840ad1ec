/*
 * Builds the errors of the coding layer and their message text. The factories of DecodingError
 * supply the wording for each kind and go through its one constructor, while EncodingError has a
 * fixed label. Both constructors compose the full what() string up front and also keep the path
 * and description apart, so callers can inspect them without parsing text.
 */
#include "Platform/Coding/CodingError.h"

namespace platform {
namespace {

// An error at the root has an empty path text, so the " at " part is dropped: "Type mismatch: ..."
// there, but "Type mismatch at items[2].name: ..." deeper down.
std::string composeMessage(std::string_view kind, const CodingPath& path, const std::string& description) {
  std::string message(kind);
  const std::string where = describeCodingPath(path);
  if (!where.empty()) message += " at " + where;
  message += ": ";
  message += description;
  return message;
}

std::string_view kindName(DecodingError::Kind kind) {
  switch (kind) {
    case DecodingError::Kind::keyNotFound: return "Key not found";
    case DecodingError::Kind::valueNotFound: return "Value not found";
    case DecodingError::Kind::typeMismatch: return "Type mismatch";
    case DecodingError::Kind::dataCorrupted: return "Data corrupted";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "Decoding error";
}

}  // namespace

std::string CodingKey::text() const {
  if (const auto* index = std::get_if<std::size_t>(&key)) return "Index " + std::to_string(*index);
  return std::get<std::string>(key);
}

// Indices attach directly and names are joined by dots, with no dot at the start: "items", 2,
// "name" gives "items[2].name", and 0, "name" gives "[0].name".
std::string describeCodingPath(const CodingPath& path) {
  std::string text;
  for (const auto& step : path) {
    if (const auto* index = std::get_if<std::size_t>(&step.key)) {
      text += "[" + std::to_string(*index) + "]";
    } else {
      if (!text.empty()) text += ".";
      text += std::get<std::string>(step.key);
    }
  }
  return text;
}

// The base class is initialised first, so composeMessage reads path and debugDescription before
// the members below move them away.
DecodingError::DecodingError(Kind kind, CodingPath path, std::string debugDescription)
    : std::runtime_error(composeMessage(kindName(kind), path, debugDescription)),
      kind_(kind),
      path_(std::move(path)),
      debugDescription_(std::move(debugDescription)) {}

DecodingError DecodingError::keyNotFound(CodingPath path, const std::string& key) {
  return DecodingError(Kind::keyNotFound, std::move(path), "No value associated with key \"" + key + "\".");
}

DecodingError DecodingError::valueNotFound(CodingPath path, std::string_view expectedType) {
  return DecodingError(Kind::valueNotFound, std::move(path),
                       "Expected " + std::string(expectedType) + " value but found null instead.");
}

DecodingError DecodingError::typeMismatch(CodingPath path, std::string_view expectedType, std::string_view found) {
  return DecodingError(Kind::typeMismatch, std::move(path),
                       "Expected to decode " + std::string(expectedType) + " but found " + std::string(found) +
                           " instead.");
}

DecodingError DecodingError::dataCorrupted(CodingPath path, std::string description) {
  return DecodingError(Kind::dataCorrupted, std::move(path), std::move(description));
}

EncodingError::EncodingError(CodingPath path, std::string debugDescription)
    : std::runtime_error(composeMessage("Invalid value", path, debugDescription)),
      path_(std::move(path)),
      debugDescription_(std::move(debugDescription)) {}

}  // namespace platform
