// Fuzz target of the JSON adapter and the single-value codings.
//
// Any byte string must either be refused with a DecodingError or read into a value that every
// writer option combination writes back as valid JSON which reads to an equivalent value and
// writes again to the very same bytes. Every node of an accepted document is also decoded as each
// built-in type, which must end in a value or a DecodingError, never in undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/JsonCoding.h"

namespace {

using platform::Value;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "JsonFuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// Equality, except that a real and an integer holding the same number are equivalent: the writer
// writes an integral real without a fraction, so it reads back as an integer.
bool equivalent(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber() && a.kind() != b.kind()) {
    if (a.kind() != Value::Kind::real && b.kind() != Value::Kind::real) return false;
    const Value& real = a.kind() == Value::Kind::real ? a : b;
    const Value& integer = a.kind() == Value::Kind::real ? b : a;
    const auto exact = integer.asDouble();
    return exact && *exact == real.real();
  }
  if (a.kind() != b.kind()) return false;
  if (const auto* array = a.arrayIf()) {
    const auto& other = *b.arrayIf();
    if (array->size() != other.size()) return false;
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (!equivalent((*array)[i], other[i])) return false;
    }
    return true;
  }
  if (const auto* dictionary = a.dictionaryIf()) {
    const auto& other = *b.dictionaryIf();
    if (dictionary->size() != other.size()) return false;
    for (const auto& [key, value] : *dictionary) {
      const Value* match = other.find(key);
      if (match == nullptr || !equivalent(value, *match)) return false;
    }
    return true;
  }
  return a == b;
}

template <class T>
void tryDecode(const platform::Decoder& decoder) {
  try {
    (void)decoder.decodeSingle<T>();
  } catch (const platform::DecodingError&) {
  }
}

void decodeEveryNode(const platform::Decoder& decoder) {
  tryDecode<bool>(decoder);
  tryDecode<std::int8_t>(decoder);
  tryDecode<std::uint16_t>(decoder);
  tryDecode<int>(decoder);
  tryDecode<std::int64_t>(decoder);
  tryDecode<std::uint64_t>(decoder);
  tryDecode<double>(decoder);
  tryDecode<float>(decoder);
  tryDecode<std::string>(decoder);
  tryDecode<platform::Data>(decoder);
  tryDecode<platform::Date>(decoder);
  tryDecode<std::vector<std::optional<double>>>(decoder);
  tryDecode<std::map<std::string, Value>>(decoder);
  try {
    (void)decoder.oneKeyEnumeration();
  } catch (const platform::DecodingError&) {
  }
  const Value& value = decoder.value();
  if (const auto* array = value.arrayIf()) {
    for (std::size_t i = 0; i < array->size(); ++i) decodeEveryNode(decoder.element(i));
  } else if (value.dictionaryIf() != nullptr) {
    decoder.forEachMember([](const std::string&, const platform::Decoder& member) { decodeEveryNode(member); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Value value;
  try {
    value = platform::JsonCoding::read(text);
  } catch (const platform::DecodingError&) {
    return 0;
  }

  for (int combination = 0; combination < 8; ++combination) {
    const platform::JsonWriteOptions options{.escapeSlashes = (combination & 1) != 0,
                                             .sortedKeys = (combination & 2) != 0,
                                             .prettyPrinted = (combination & 4) != 0};
    std::string written;
    try {
      written = platform::JsonCoding::write(value, options);
    } catch (const platform::EncodingError& error) {
      fail("a value read from JSON could not be written", error.what());
    }
    Value reread;
    try {
      reread = platform::JsonCoding::read(written);
    } catch (const platform::DecodingError& error) {
      fail("the writer produced JSON the reader refuses", written + "\n" + error.what());
    }
    if (!equivalent(value, reread)) fail("the value changed through writing and reading", written);
    if (platform::JsonCoding::write(reread, options) != written) fail("writing is not stable", written);
  }

  decodeEveryNode(platform::Decoder(value));
  return 0;
}
