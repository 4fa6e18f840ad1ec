// BinaryPropertyListFormat: the byte layout shared by the binary property list reader and writer.
//
// Internal to Platform/Coding: only BinaryPropertyListReader.cpp and BinaryPropertyListWriter.cpp
// include it. Everything here is a constant or a pure function.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::bplist {

// "bplist" followed by the two-character version "00".
inline constexpr std::array<std::uint8_t, 8> kHeader = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
inline constexpr std::size_t kMagicSize = 6;
inline constexpr std::size_t kHeaderSize = kHeader.size();

// Trailer: 5 unused bytes, the sort version, the offset size, the object reference size, then the
// object count, the top object and the offset table's position, each 8 bytes big-endian.
inline constexpr std::size_t kTrailerSize = 32;
inline constexpr std::size_t kTrailerOffsetSizeAt = 6;
inline constexpr std::size_t kTrailerRefSizeAt = 7;
inline constexpr std::size_t kTrailerObjectCountAt = 8;
inline constexpr std::size_t kTrailerTopObjectAt = 16;
inline constexpr std::size_t kTrailerOffsetTableAt = 24;

// Marker bytes. The high nibble is the object's type; for the sized types the low nibble is the
// count, or kCountFollows when the count is an integer object right after the marker.
inline constexpr std::uint8_t kNull = 0x00;
inline constexpr std::uint8_t kFalse = 0x08;
inline constexpr std::uint8_t kTrue = 0x09;
inline constexpr std::uint8_t kFill = 0x0F;
inline constexpr std::uint8_t kIntegerType = 0x10;  // low nibble n: 2^n bytes
inline constexpr std::uint8_t kRealType = 0x20;     // low nibble n: 2^n bytes
inline constexpr std::uint8_t kDate = 0x33;         // 8-byte double, seconds since the reference date
inline constexpr std::uint8_t kDataType = 0x40;
inline constexpr std::uint8_t kAsciiStringType = 0x50;
inline constexpr std::uint8_t kUtf16StringType = 0x60;  // count is in UTF-16 code units, big-endian
inline constexpr std::uint8_t kUtf8StringType = 0x70;
inline constexpr std::uint8_t kUidType = 0x80;
inline constexpr std::uint8_t kArrayType = 0xA0;
inline constexpr std::uint8_t kOrderedSetType = 0xB0;
inline constexpr std::uint8_t kSetType = 0xC0;
inline constexpr std::uint8_t kDictionaryType = 0xD0;
inline constexpr std::uint8_t kCountFollows = 0x0F;

inline constexpr std::uint8_t typeOf(std::uint8_t marker) { return marker & 0xF0; }
inline constexpr std::uint8_t lowNibbleOf(std::uint8_t marker) { return marker & 0x0F; }

// The fewest bytes among 1, 2, 4 and 8 that hold `value` unsigned: the width of offsets, object
// references and integer objects.
inline constexpr unsigned widthFor(std::uint64_t value) {
  if (value <= 0xFF) return 1;
  if (value <= 0xFFFF) return 2;
  if (value <= 0xFFFFFFFF) return 4;
  return 8;
}

}  // namespace platform::bplist
