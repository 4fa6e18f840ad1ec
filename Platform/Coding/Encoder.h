// KeyedEncoder and UnkeyedEncoder: the builders through which records encode themselves into the
// value tree, the mirror of Decoder.
//
//   platform::Value Marker::encode() const {
//     return platform::KeyedEncoder()
//         .encode("name", name)
//         .encodeIfPresent("start", start)   // omitted entirely when absent
//         .encode("kind", kind)
//         .value();
//   }
//
// encode(key, optional) writes null for an empty optional; encodeIfPresent leaves the key out.
// Keys appear in the order of the encode calls (encoding a key again replaces its value in place),
// which is how a record fixes the key order of its documents. Values are converted through
// platform::Coding<T> (Coding.h), so every type a Decoder can decode can be encoded, and
// encodeValue(x) converts a single value the same way.
//
// Encoding never fails here; a value a format cannot hold (a non-finite number in JSON) is refused
// by that format's writer, with the coding path. Builders are plain values: not thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Coding/Coding.h"
#include "Platform/Coding/Value.h"

namespace platform {

// The value tree form of `value`, through Coding<T>.
template <class T>
Value encodeValue(const T& value) {
  return Coding<T>::encode(value);
}
inline Value encodeValue(const char* value) { return Value(value); }

class UnkeyedEncoder;

// Builds a dictionary.
class KeyedEncoder {
 public:
  KeyedEncoder() = default;

  template <class T>
  KeyedEncoder& encode(std::string key, const T& value) & {
    dictionary_.set(std::move(key), Coding<T>::encode(value));
    return *this;
  }
  KeyedEncoder& encode(std::string key, const char* value) & {
    dictionary_.set(std::move(key), Value(value));
    return *this;
  }
  KeyedEncoder& encode(std::string key, Value value) & {
    dictionary_.set(std::move(key), std::move(value));
    return *this;
  }

  // Encodes the held value, or nothing at all (not even the key) when `value` is empty.
  template <class T>
  KeyedEncoder& encodeIfPresent(std::string key, const std::optional<T>& value) & {
    if (value) encode(std::move(key), *value);
    return *this;
  }

  // Encodes under `key` the dictionary that build(KeyedEncoder&) fills in.
  template <class Build>
  KeyedEncoder& nested(std::string key, Build&& build) &;
  // Encodes under `key` the array that build(UnkeyedEncoder&) fills in.
  template <class Build>
  KeyedEncoder& nestedArray(std::string key, Build&& build) &;

  // On a temporary (the chained style records use) every call keeps the chain a temporary, so the
  // final value() moves the dictionary out instead of copying it at every level of nesting.
  template <class... Args>
  KeyedEncoder&& encode(Args&&... args) && {
    encode(std::forward<Args>(args)...);
    return std::move(*this);
  }
  template <class... Args>
  KeyedEncoder&& encodeIfPresent(Args&&... args) && {
    encodeIfPresent(std::forward<Args>(args)...);
    return std::move(*this);
  }
  template <class... Args>
  KeyedEncoder&& nested(Args&&... args) && {
    nested(std::forward<Args>(args)...);
    return std::move(*this);
  }
  template <class... Args>
  KeyedEncoder&& nestedArray(Args&&... args) && {
    nestedArray(std::forward<Args>(args)...);
    return std::move(*this);
  }

  bool contains(std::string_view key) const { return dictionary_.contains(key); }
  const Dictionary& dictionary() const { return dictionary_; }

  // The dictionary built so far, as a value.
  Value value() const& { return Value(dictionary_); }
  Value value() && { return Value(std::move(dictionary_)); }

 private:
  Dictionary dictionary_;
};

// Builds an array, for records whose values are coded as a sequence of differently typed elements.
class UnkeyedEncoder {
 public:
  UnkeyedEncoder() = default;

  template <class T>
  UnkeyedEncoder& encode(const T& value) & {
    array_.push_back(Coding<T>::encode(value));
    return *this;
  }
  UnkeyedEncoder& encode(const char* value) & {
    array_.emplace_back(value);
    return *this;
  }
  UnkeyedEncoder& encode(Value value) & {
    array_.push_back(std::move(value));
    return *this;
  }

  // Appends the dictionary that build(KeyedEncoder&) fills in.
  template <class Build>
  UnkeyedEncoder& nested(Build&& build) & {
    KeyedEncoder child;
    build(child);
    return encode(std::move(child).value());
  }
  // Appends the array that build(UnkeyedEncoder&) fills in.
  template <class Build>
  UnkeyedEncoder& nestedArray(Build&& build) & {
    UnkeyedEncoder child;
    build(child);
    return encode(std::move(child).value());
  }

  // See KeyedEncoder: calls on a temporary keep the chain a temporary.
  template <class... Args>
  UnkeyedEncoder&& encode(Args&&... args) && {
    encode(std::forward<Args>(args)...);
    return std::move(*this);
  }
  template <class... Args>
  UnkeyedEncoder&& nested(Args&&... args) && {
    nested(std::forward<Args>(args)...);
    return std::move(*this);
  }
  template <class... Args>
  UnkeyedEncoder&& nestedArray(Args&&... args) && {
    nestedArray(std::forward<Args>(args)...);
    return std::move(*this);
  }

  std::size_t size() const { return array_.size(); }

  Value value() const& { return Value(array_); }
  Value value() && { return Value(std::move(array_)); }

 private:
  Array array_;
};

template <class Build>
KeyedEncoder& KeyedEncoder::nested(std::string key, Build&& build) & {
  KeyedEncoder child;
  build(child);
  return encode(std::move(key), std::move(child).value());
}

template <class Build>
KeyedEncoder& KeyedEncoder::nestedArray(std::string key, Build&& build) & {
  UnkeyedEncoder child;
  build(child);
  return encode(std::move(key), std::move(child).value());
}

}  // namespace platform
