// Helpers for the tests of the panel message bodies: a body written as binary property list bytes
// and read back, a body read from a hand-made record, the keys a body or an encoded record writes,
// and the error a failing read raises.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace orvin2::panelwiretests {

template <class T>
platform::Data bytesOf(const T& body) {
  return platform::BinaryPropertyList::encode(platform::encodeValue(body));
}

template <class T>
T fromBytes(const platform::Data& bytes) {
  return platform::decodeValue<T>(platform::BinaryPropertyList::decode(bytes));
}

// The body as the other side reads it.
template <class T>
T throughBytes(const T& body) {
  return fromBytes<T>(bytesOf(body));
}

// The body read from `value`, written as property list bytes first, as a peer would send it.
template <class T>
T fromValue(const platform::Value& value) {
  return fromBytes<T>(platform::BinaryPropertyList::encode(value));
}

// A keyed record with the members in the order given, for hand-made bodies.
inline platform::Value dictionary(std::initializer_list<std::pair<std::string, platform::Value>> members) {
  platform::KeyedEncoder encoder;
  for (const auto& [key, value] : members) encoder.encode(key, value);
  return std::move(encoder).value();
}

// The body read from `record`, written as property list bytes first, as a peer would send it.
template <class T>
T fromRecord(platform::Dictionary record) {
  return fromBytes<T>(platform::BinaryPropertyList::encode(platform::Value(std::move(record))));
}

// The keys of the body's record as it travels, in the order written.
template <class T>
std::vector<std::string> keysOf(const T& body) {
  const platform::Value value = platform::BinaryPropertyList::decode(bytesOf(body));
  const platform::Dictionary* record = value.dictionaryIf();
  EXPECT_NE(record, nullptr) << "a body travels as a keyed record";
  return record != nullptr ? record->keys() : std::vector<std::string>{};
}

// The keys of an encoded record, in the order written.
inline std::vector<std::string> keysOf(const platform::Value& value) { return platform::Decoder(value).keys(); }

// What reading `record` as T fails with; a read that succeeds is a test failure.
template <class T>
platform::DecodingError failureOf(platform::Dictionary record) {
  try {
    fromRecord<T>(std::move(record));
  } catch (const platform::DecodingError& error) {
    return error;
  }
  ADD_FAILURE() << "the record decoded";
  return platform::DecodingError(platform::DecodingError::Kind::dataCorrupted, {}, "decoded");
}

}  // namespace orvin2::panelwiretests
