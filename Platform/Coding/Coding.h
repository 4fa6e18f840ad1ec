// Coding<T>: the customization point that says how a C++ type is decoded from and encoded into the
// value tree, used by Decoder (decode<T>, decodeSingle<T>) and by the encoders (encode, encodeValue).
//
// A record normally needs nothing here: the primary template calls the record's own members,
//   static T decode(const platform::Decoder&);   and   platform::Value encode() const;
// A type that cannot have members (an enum, a type from elsewhere) specialises Coding instead:
//   template <> struct platform::Coding<Shape> {
//     static Shape decode(const platform::Decoder& d);
//     static platform::Value encode(Shape shape);
//   };
//
// The built-in codings, and how they read (writing always produces the first form):
//   bool                 a boolean only ("Bool").
//   integer types        an integer in the type's range, or a real with no fraction that converts
//                        exactly; anything else numeric is dataCorrupted "Parsed JSON number <n>
//                        does not fit in <Type>." (Type: Int8..Int32, Int for 64 bits, UInt8..UInt64).
//   double               any number (a large integer rounds to the nearest double) ("Double").
//   float                any number within float's range; written as the double with the same
//                        shortest decimal text, so 0.1f is written "0.1" ("Float").
//   std::string          a string only ("String").
//   Data                 data, or a Base64 string (dataCorrupted "Encountered Data is not valid
//                        Base64." otherwise). Data is std::vector<std::uint8_t>: such a vector is
//                        always coded as data, never as an array of numbers.
//   Date                 a date, or a number of seconds since the reference date.
//   Value                any value, null included, as it is.
//   Dictionary           a dictionary, as it is.
//   std::vector<T>       an array whose elements decode as T ("Array").
//   std::optional<T>     null as nullopt, anything else as T; written as null when empty.
//   std::map<string, T>  a dictionary whose values decode as T ("Dictionary"); written in key order.
//
// Mismatched kinds are typeMismatch and null is valueNotFound, naming the type in parentheses.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace platform {

template <class T>
concept DecodableByMember = requires(const Decoder& decoder) {
  { T::decode(decoder) } -> std::convertible_to<T>;
};

template <class T>
concept EncodableByMember = requires(const T& value) {
  { value.encode() } -> std::convertible_to<Value>;
};

template <class T>
struct Coding {
  static T decode(const Decoder& decoder) {
    static_assert(DecodableByMember<T>,
                  "give the type a `static T decode(const platform::Decoder&)` or specialise platform::Coding<T>");
    return T::decode(decoder);
  }
  static Value encode(const T& value) {
    static_assert(EncodableByMember<T>,
                  "give the type a `platform::Value encode() const` or specialise platform::Coding<T>");
    return value.encode();
  }
};

namespace coding_detail {

// The integer decoding behind every integer type, with the target's range and its name for errors.
std::int64_t decodeSigned(const Decoder& decoder, std::int64_t min, std::int64_t max, std::string_view typeName);
std::uint64_t decodeUnsigned(const Decoder& decoder, std::uint64_t max, std::string_view typeName);

template <class T>
constexpr std::string_view integerTypeName() {
  if constexpr (std::is_signed_v<T>) {
    if constexpr (sizeof(T) == 1) return "Int8";
    if constexpr (sizeof(T) == 2) return "Int16";
    if constexpr (sizeof(T) == 4) return "Int32";
    if constexpr (sizeof(T) == 8) return "Int";
  } else {
    if constexpr (sizeof(T) == 1) return "UInt8";
    if constexpr (sizeof(T) == 2) return "UInt16";
    if constexpr (sizeof(T) == 4) return "UInt32";
    if constexpr (sizeof(T) == 8) return "UInt64";
  }
}

}  // namespace coding_detail

template <>
struct Coding<bool> {
  static bool decode(const Decoder& decoder);
  static Value encode(bool value) { return Value(value); }
};

template <class T>
  requires(std::integral<T> && !std::same_as<T, bool>)
struct Coding<T> {
  static_assert(sizeof(T) <= 8, "integers wider than 64 bits have no coding");

  static T decode(const Decoder& decoder) {
    constexpr auto name = coding_detail::integerTypeName<T>();
    if constexpr (std::is_signed_v<T>) {
      return static_cast<T>(coding_detail::decodeSigned(decoder, std::numeric_limits<T>::min(),
                                                        std::numeric_limits<T>::max(), name));
    } else {
      return static_cast<T>(coding_detail::decodeUnsigned(decoder, std::numeric_limits<T>::max(), name));
    }
  }
  static Value encode(T value) { return Value(value); }
};

template <>
struct Coding<double> {
  static double decode(const Decoder& decoder);
  static Value encode(double value) { return Value(value); }
};

template <>
struct Coding<float> {
  static float decode(const Decoder& decoder);
  static Value encode(float value);
};

template <>
struct Coding<std::string> {
  static std::string decode(const Decoder& decoder);
  static Value encode(const std::string& value) { return Value(value); }
};

// Encoding only: string views and C strings are written as strings.
template <>
struct Coding<std::string_view> {
  static Value encode(std::string_view value) { return Value(value); }
};
template <>
struct Coding<const char*> {
  static Value encode(const char* value) { return Value(value); }
};

template <>
struct Coding<Data> {
  static Data decode(const Decoder& decoder);
  static Value encode(const Data& value) { return Value(value); }
};

template <>
struct Coding<Date> {
  static Date decode(const Decoder& decoder);
  static Value encode(Date value) { return Value(value); }
};

template <>
struct Coding<Value> {
  static Value decode(const Decoder& decoder) { return decoder.value(); }
  static Value encode(const Value& value) { return value; }
};

template <>
struct Coding<Dictionary> {
  static Dictionary decode(const Decoder& decoder);
  static Value encode(const Dictionary& value) { return Value(value); }
};

template <class T>
struct Coding<std::vector<T>> {
  static std::vector<T> decode(const Decoder& decoder) {
    const std::size_t count = decoder.size();
    std::vector<T> result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.push_back(Coding<T>::decode(decoder.element(i)));
    return result;
  }
  static Value encode(const std::vector<T>& values) {
    Array array;
    array.reserve(values.size());
    for (const auto& value : values) array.push_back(Coding<T>::encode(value));
    return Value(std::move(array));
  }
};

template <class T>
struct Coding<std::optional<T>> {
  static std::optional<T> decode(const Decoder& decoder) {
    if (decoder.isNull()) return std::nullopt;
    return Coding<T>::decode(decoder);
  }
  static Value encode(const std::optional<T>& value) { return value ? Coding<T>::encode(*value) : Value(); }
};

template <class T>
struct Coding<std::map<std::string, T>> {
  static std::map<std::string, T> decode(const Decoder& decoder) {
    std::map<std::string, T> result;
    decoder.forEachMember(
        [&](const std::string& key, const Decoder& member) { result.emplace(key, Coding<T>::decode(member)); });
    return result;
  }
  static Value encode(const std::map<std::string, T>& values) {
    std::vector<Dictionary::Entry> entries;
    entries.reserve(values.size());
    for (const auto& [key, value] : values) entries.emplace_back(key, Coding<T>::encode(value));
    return Value(Dictionary(std::move(entries)));
  }
};

}  // namespace platform
