/*
 * Moves through a value tree by pointer, giving each position a link back to its parent's path
 * node. Keyed operations go through dictionary() and indexed ones through array(), which check the
 * kind and throw an error located at this position. The path is a linked chain that is turned into
 * a CodingPath only when one is asked for, mostly to raise an error.
 */
#include "Platform/Coding/Decoder.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::string_view kNullKeyedContainer = "Cannot get keyed decoding container -- found null value instead.";
constexpr std::string_view kNullUnkeyedContainer = "Cannot get unkeyed decoding container -- found null value instead.";
constexpr std::string_view kUnkeyedContainerAtEnd = "Unkeyed container is at end.";
constexpr std::string_view kNotOneKey = "Invalid number of keys found, expected one.";

}  // namespace

Decoder::Decoder(const Value& root) : value_(&root) {}

// Nodes link from the leaf to the root, so the keys come out backwards: for items[2].name they are
// collected as "name", 2, "items" and then reversed. At the root path_ is null and the result is
// empty.
CodingPath Decoder::codingPath() const {
  CodingPath path;
  for (const PathNode* node = path_.get(); node != nullptr; node = node->parent.get()) path.push_back(node->key);
  std::reverse(path.begin(), path.end());
  return path;
}

// The new node shares ownership of the parent chain, so a child's path stays valid after the
// parent Decoder is gone, and siblings share their common prefix.
Decoder Decoder::child(const Value& value, CodingKey key) const {
  return Decoder(value, std::make_shared<const PathNode>(PathNode{path_, std::move(key)}));
}

const Dictionary& Decoder::dictionary() const {
  if (const Dictionary* dictionary = value_->dictionaryIf()) return *dictionary;
  if (value_->isNull()) {
    throw DecodingError(DecodingError::Kind::valueNotFound, codingPath(), std::string(kNullKeyedContainer));
  }
  throw typeMismatch(kDictionaryTypeName);
}

const Array& Decoder::array() const {
  if (const Array* array = value_->arrayIf()) return *array;
  if (value_->isNull()) {
    throw DecodingError(DecodingError::Kind::valueNotFound, codingPath(), std::string(kNullUnkeyedContainer));
  }
  throw typeMismatch(kArrayTypeName);
}

const Decoder& Decoder::container() const {
  // Called only for its check, which throws unless the value is a dictionary.
  dictionary();
  return *this;
}

bool Decoder::contains(std::string_view key) const { return dictionary().contains(key); }

std::vector<std::string> Decoder::keys() const { return dictionary().keys(); }

Decoder Decoder::nested(std::string_view key) const {
  const Value* member = dictionary().find(key);
  // Only an absent key fails here. A member that is null still yields a decoder, and the caller
  // can test it with isNull().
  if (member == nullptr) throw DecodingError::keyNotFound(codingPath(), std::string(key));
  return child(*member, std::string(key));
}

std::pair<std::string, Decoder> Decoder::oneKeyEnumeration() const {
  const Dictionary& members = dictionary();
  if (members.size() != 1) {
    throw DecodingError(DecodingError::Kind::typeMismatch, codingPath(), std::string(kNotOneKey));
  }
  // The binding refers to the entry inside the tree, so the returned decoder points at the tree's
  // own value while the name is copied.
  const auto& [name, payload] = *members.begin();
  return {name, child(payload, name)};
}

std::pair<std::string, Decoder> Decoder::oneKeyEnumeration(std::initializer_list<std::string_view> knownCases) const {
  const Dictionary::Entry* found = nullptr;
  std::size_t count = 0;
  for (const auto& entry : dictionary()) {
    if (std::find(knownCases.begin(), knownCases.end(), entry.first) == knownCases.end()) continue;
    // Holds the last match, but is used only when count is 1, so it is then the sole match and not
    // null.
    found = &entry;
    ++count;
  }
  // With known cases "circle" and "square", the keys "circle" and "version" count 1 and pass;
  // "circle" with "square" counts 2, and "version" alone counts 0, and both throw.
  if (count != 1) {
    throw DecodingError(DecodingError::Kind::typeMismatch, codingPath(), std::string(kNotOneKey));
  }
  return {found->first, child(found->second, found->first)};
}

std::size_t Decoder::size() const { return array().size(); }

Decoder Decoder::element(std::size_t index) const {
  const Array& elements = array();
  if (index >= elements.size()) {
    CodingPath path = codingPath();
    // The path names the position asked for, so index 3 of a three-element array is reported at
    // [3].
    path.emplace_back(index);
    throw DecodingError(DecodingError::Kind::valueNotFound, std::move(path), std::string(kUnkeyedContainerAtEnd));
  }
  return child(elements[index], index);
}

// This and the helpers below return the error instead of throwing it, so the caller writes the
// throw.
DecodingError Decoder::dataCorrupted(std::string description) const {
  return DecodingError::dataCorrupted(codingPath(), std::move(description));
}

DecodingError Decoder::dataCorrupted(std::string_view key, std::string description) const {
  CodingPath path = codingPath();
  path.emplace_back(std::string(key));
  return DecodingError::dataCorrupted(std::move(path), std::move(description));
}

DecodingError Decoder::typeMismatch(std::string_view expectedType) const {
  return DecodingError::typeMismatch(codingPath(), expectedType, Value::describe(value_->kind()));
}

DecodingError Decoder::valueNotFound(std::string_view expectedType) const {
  return DecodingError::valueNotFound(codingPath(), expectedType);
}

}  // namespace platform
