// Enumerations stored and sent as a text raw value.
//
// Most enumerations of the system's records are written as one text, their raw value, and read
// back case-sensitively; an unknown text fails the reading of the record that holds it. Each such
// enumeration declares its cases once, in declaration order, in a table found by argument-dependent
// lookup next to the enumeration:
//
//   enum class AudioFormat { aiff, wav, mp3 };
//   inline constexpr platform::RawValueTable<AudioFormat, 3> kAudioFormatCases{
//       "AudioFormat", {{{AudioFormat::aiff, "aiff"}, {AudioFormat::wav, "wav"}, {AudioFormat::mp3, "mp3"}}}};
//   constexpr const auto& rawValueTable(AudioFormat) { return kAudioFormatCases; }
//
// and gets from it, with no further code: rawValue(e), fromRawValue<E>(text), allCases<E>() (the
// declaration order, which option pickers show), label(e) where the table gives labels, and its
// coding (platform::Coding<E>): written as the raw value; reading a text that is not a raw value is
// dataCorrupted "Cannot initialize <Type> from invalid String value <text>", a value of another
// kind is typeMismatch.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace platform {

template <class E>
struct RawValueCase {
  E value;
  std::string_view rawValue;
  // The text an option picker shows; empty for enumerations that are never offered.
  std::string_view label = {};
};

template <class E, std::size_t N>
struct RawValueTable {
  std::string_view typeName;
  std::array<RawValueCase<E>, N> cases;
};

template <class E>
concept RawValueEnumeration = requires(E e) {
  rawValueTable(e).typeName;
  rawValueTable(e).cases;
};

template <RawValueEnumeration E>
constexpr const auto& casesOf() {
  return rawValueTable(E{}).cases;
}

// The raw value of a case. Every case is in its table, so this never fails for a declared case.
template <RawValueEnumeration E>
constexpr std::string_view rawValue(E value) {
  for (const auto& entry : casesOf<E>()) {
    if (entry.value == value) return entry.rawValue;
  }
  return {};
}

// The case whose raw value is exactly `text`, compared case-sensitively; nullopt otherwise.
template <RawValueEnumeration E>
constexpr std::optional<E> fromRawValue(std::string_view text) {
  for (const auto& entry : casesOf<E>()) {
    if (entry.rawValue == text) return entry.value;
  }
  return std::nullopt;
}

// Every case in declaration order.
template <RawValueEnumeration E>
std::vector<E> allCases() {
  std::vector<E> result;
  for (const auto& entry : casesOf<E>()) result.push_back(entry.value);
  return result;
}

template <RawValueEnumeration E>
constexpr std::string_view label(E value) {
  for (const auto& entry : casesOf<E>()) {
    if (entry.value == value) return entry.label;
  }
  return {};
}

template <RawValueEnumeration E>
struct Coding<E> {
  static E decode(const Decoder& decoder) {
    const std::string text = decoder.decodeSingle<std::string>();
    if (const auto value = fromRawValue<E>(text)) return *value;
    throw decoder.dataCorrupted("Cannot initialize " + std::string(rawValueTable(E{}).typeName) +
                                " from invalid String value " + text);
  }
  static Value encode(E value) { return Value(rawValue(value)); }
};

}  // namespace platform
