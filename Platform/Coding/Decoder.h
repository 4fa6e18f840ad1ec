// Decoder: a read-only view of one position in a value tree, through which records decode
// themselves.
//
// Every record of the system decodes itself from a Decoder the same way whatever format the
// document came in (JSON or a binary property list):
//
//   static Marker decode(const platform::Decoder& d) {
//     return Marker{d.decode<std::string>("name"), d.decodeIfPresent<double>("start"), d.decode("kind", 0)};
//   }
//
// A Decoder is the value at its position plus the coding path that leads there from the document's
// root, so every error it raises says where the document is wrong. Which C++ types can be decoded
// is decided by the customization point platform::Coding<T> (Coding.h), which this header brings
// in: bool, every integer type, double, float, std::string, Data, Date, Value, Dictionary,
// std::vector, std::optional, std::map<std::string, T> and any type with a `static T
// decode(const Decoder&)`, or for which Coding<T> is specialised.
//
// Errors are DecodingError, with these kinds and paths:
//   keyNotFound   a required key is absent (path: the dictionary's);
//   valueNotFound a required value is null (path: the value's);
//   typeMismatch  the value is of another kind than asked (path: the value's);
//   dataCorrupted the value is of the right kind but unusable: a number that does not fit the asked
//                 type, a string that is not Base64, or a record's own rule broken.
//
// A Decoder does not own the value tree: the root Value must outlive every Decoder made from it.
// Decoders are cheap to copy (a pointer and a shared path) and, like the tree, may be used from
// several threads at once as long as nobody writes to the tree.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Value.h"

namespace platform {

template <class T>
struct Coding;

class Decoder {
 public:
  // The type names errors use for containers.
  static constexpr std::string_view kDictionaryTypeName = "Dictionary";
  static constexpr std::string_view kArrayTypeName = "Array";

  // A view of a document's root, with an empty coding path.
  explicit Decoder(const Value& root);
  // Refused: the view would outlive the temporary it looks at.
  explicit Decoder(const Value&& root) = delete;

  const Value& value() const { return *value_; }
  CodingPath codingPath() const;
  bool isNull() const { return value_->isNull(); }

  // ---- The value as a keyed container (a dictionary) ----
  //
  // Every member below first checks that the value is a dictionary: null is valueNotFound, any
  // other kind typeMismatch ("Dictionary").

  // Checks that the value is a dictionary and returns this decoder, for records that want the
  // check made before anything else.
  const Decoder& container() const;
  bool contains(std::string_view key) const;
  // The keys in document order.
  std::vector<std::string> keys() const;

  // The value under `key`: keyNotFound when absent, valueNotFound when null (unless T accepts null,
  // as std::optional and Value do), typeMismatch or dataCorrupted as T's coding decides.
  template <class T>
  T decode(std::string_view key) const;
  // nullopt when `key` is absent or null; a value of the wrong kind still throws.
  template <class T>
  std::optional<T> decodeIfPresent(std::string_view key) const;
  // `defaultValue` when `key` is absent or null; a value of the wrong kind still throws.
  template <class T>
  T decode(std::string_view key, T defaultValue) const;
  // The value under `key` as a decoder, with `key` appended to the path; keyNotFound when absent.
  Decoder nested(std::string_view key) const;
  // Calls visit(key, decoder) for each member in document order; linear in the dictionary's size,
  // which matters for dictionaries that come from documents rather than from a record's table.
  template <class Visit>
  void forEachMember(Visit&& visit) const;

  // An enumeration case coded as a dictionary with exactly one key, the case name, whose value
  // holds the case's associated values. Returns the case name and a decoder of that value; any
  // other number of keys is typeMismatch "Invalid number of keys found, expected one.".
  std::pair<std::string, Decoder> oneKeyEnumeration() const;
  // As above, counting only the keys among `knownCases`, so an unknown case name is the same error.
  std::pair<std::string, Decoder> oneKeyEnumeration(std::initializer_list<std::string_view> knownCases) const;

  // ---- The value as an unkeyed container (an array) ----
  //
  // Both check that the value is an array: null is valueNotFound, any other kind typeMismatch.

  std::size_t size() const;
  // The element at `index`, with the index appended to the path; valueNotFound past the end.
  Decoder element(std::size_t index) const;

  // ---- The value itself ----

  template <class T>
  T decodeSingle() const;

  // ---- Errors located at this decoder, for records' own rules ----

  DecodingError dataCorrupted(std::string description) const;
  // Located at the member `key` of this dictionary (which need not exist).
  DecodingError dataCorrupted(std::string_view key, std::string description) const;
  // "Expected to decode <expectedType> but found <kind of the value> instead."
  DecodingError typeMismatch(std::string_view expectedType) const;
  // "Expected <expectedType> value but found null instead."
  DecodingError valueNotFound(std::string_view expectedType) const;

 private:
  struct PathNode {
    std::shared_ptr<const PathNode> parent;
    CodingKey key;
  };

  Decoder(const Value& value, std::shared_ptr<const PathNode> path) : value_(&value), path_(std::move(path)) {}
  Decoder child(const Value& value, CodingKey key) const;
  const Dictionary& dictionary() const;
  const Array& array() const;

  const Value* value_;
  std::shared_ptr<const PathNode> path_;  // null at the root
};

// Decodes a whole document (or any value) as T, starting with an empty coding path; the mirror of
// encodeValue. Takes temporaries too, as the value only needs to live for the call.
template <class T>
T decodeValue(const Value& value) {
  return Decoder(value).decodeSingle<T>();
}

template <class T>
T Decoder::decodeSingle() const {
  return Coding<T>::decode(*this);
}

template <class T>
T Decoder::decode(std::string_view key) const {
  const Value* member = dictionary().find(key);
  if (member == nullptr) throw DecodingError::keyNotFound(codingPath(), std::string(key));
  return Coding<T>::decode(child(*member, std::string(key)));
}

template <class T>
std::optional<T> Decoder::decodeIfPresent(std::string_view key) const {
  const Value* member = dictionary().find(key);
  if (member == nullptr || member->isNull()) return std::nullopt;
  return Coding<T>::decode(child(*member, std::string(key)));
}

template <class T>
T Decoder::decode(std::string_view key, T defaultValue) const {
  const Value* member = dictionary().find(key);
  if (member == nullptr || member->isNull()) return defaultValue;
  return Coding<T>::decode(child(*member, std::string(key)));
}

template <class Visit>
void Decoder::forEachMember(Visit&& visit) const {
  for (const auto& [key, member] : dictionary()) visit(key, child(member, key));
}

}  // namespace platform

// The built-in codings: every user of Decoder needs them, and they need Decoder complete.
#include "Platform/Coding/Coding.h"
