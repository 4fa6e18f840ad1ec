// KBBinaryFormat: the constants of the compiled knowledge-base file and the symbol alphabet of its
// automaton.
//
// Shared by the writer (KBSerializer), the validating reader (CompiledKB), the automaton builder
// (AhoCorasick) and the search (CompiledAutomaton), so that all four agree on one layout. The file
// is little-endian throughout; the helpers here read and write its 32-bit fields byte by byte, so
// they work at any address and on any host.
//
// Layout: a 128-byte header ("VRKB", format version, knowledge-base version, total length, the
// JSON's SHA-256, then a table of ten (offset, count) pairs), followed by the ten sections in the
// order of `Section`, each starting on a multiple of 4.
//
// Everything here is constant; asciiOrdinals() is safe to call from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varda::rename {

class KBBinaryFormat {
 public:
  KBBinaryFormat() = delete;

  static constexpr std::array<std::uint8_t, 4> kMagic{'V', 'R', 'K', 'B'};
  static constexpr std::uint32_t kFormatVersion = 3;
  static constexpr std::size_t kHeaderSize = 128;
  static constexpr std::size_t kDigestOffset = 16;
  static constexpr std::size_t kDigestSize = 32;
  static constexpr std::size_t kSectionTableOffset = 48;
  static constexpr std::size_t kSectionCount = 10;
  static constexpr std::size_t kEntryRecordSize = 28;
  // Columns of every transition row: a-z, 0-9 and the space.
  static constexpr std::size_t kAlphabetSize = 37;
  static constexpr std::uint8_t kNoOption = 0xFF;
  static constexpr std::uint32_t kNoInstrument = 0xFFFFFFFF;

  // The sections, in the order of the section table and of the file.
  enum class Section : std::size_t {
    gotoTable = 0,
    failLinks,
    outputOffsets,
    outputData,
    patternLengths,
    formCategoryCount,
    ownerOffsets,
    ownerData,
    entries,
    stringPool,
  };

  // Bytes one element of a section takes: 4 for the integer tables, 28 for entry records, 1 for the
  // string pool.
  static constexpr std::uint64_t elementSize(Section section) {
    switch (section) {
      case Section::entries:
        return kEntryRecordSize;
      case Section::stringPool:
        return 1;
      default:
        return 4;
    }
  }

  // The symbol (table column) of each 7-bit character code, or -1 outside the alphabet (upper-case
  // letters included: names are lower-cased before they are searched).
  static const std::array<std::int8_t, 128>& asciiOrdinals();

  static std::uint32_t readU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  }
  static std::int32_t readI32(const std::uint8_t* bytes) { return static_cast<std::int32_t>(readU32(bytes)); }

  static void writeU32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
  }

  static void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 24));
  }
};

}  // namespace varda::rename
