// Helpers for the tests of the import and classification records: JSON text of a record, reading
// a record back from JSON or from a binary property list, golden fixture files, and the error a
// failing read raises.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"

namespace testsupport {

template <class T>
std::string jsonOf(const T& record) {
  return platform::JsonCoding::write(platform::encodeValue(record));
}

template <class T>
T fromJson(std::string_view json) {
  return platform::decodeValue<T>(platform::JsonCoding::read(json));
}

// The record written as JSON text and read back.
template <class T>
T throughJson(const T& record) {
  return fromJson<T>(jsonOf(record));
}

// The record written as a binary property list and read back.
template <class T>
T throughPropertyList(const T& record) {
  const platform::Data bytes = platform::BinaryPropertyList::encode(platform::encodeValue(record));
  return platform::decodeValue<T>(platform::BinaryPropertyList::decode(bytes));
}

// The bytes of a golden fixture under the test data folder, without the one line break that ends
// the file.
inline std::string fixture(std::string_view relativePath) {
  std::ifstream file(std::string(ORVIN_TEST_DATA_DIR) + "/" + std::string(relativePath), std::ios::binary);
  EXPECT_TRUE(file.good()) << "missing fixture " << relativePath;
  std::ostringstream text;
  text << file.rdbuf();
  std::string bytes = text.str();
  if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
  return bytes;
}

// What reading `json` as T fails with. A read that succeeds is reported as a test failure and
// yields a dataCorrupted error with the description "decoded".
template <class T>
platform::DecodingError failureOf(std::string_view json) {
  try {
    fromJson<T>(json);
  } catch (const platform::DecodingError& error) {
    return error;
  }
  ADD_FAILURE() << "decoded: " << json;
  return platform::DecodingError(platform::DecodingError::Kind::dataCorrupted, {}, "decoded");
}

inline std::string pathOf(const platform::DecodingError& error) {
  return platform::describeCodingPath(error.codingPath());
}

}  // namespace testsupport
