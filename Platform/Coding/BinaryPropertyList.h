// BinaryPropertyList: the binary property list ("bplist00", version 1.0) adapter of the value tree.
//
// Records stored or exchanged as binary property lists are coded into a Value first (with the keyed
// coding helpers); this type only turns a Value into the bytes of a binary property list and back.
//
// Layout of the bytes: the header "bplist00"; the object table, where every object opens with a
// marker byte whose high nibble is its type and whose low nibble is a size or a count; the offset
// table, one big-endian offset per object; and a 32-byte trailer (5 unused bytes, the sort version,
// the size of an offset, the size of an object reference, then as 8-byte big-endian integers the
// number of objects, the index of the top object and where the offset table starts).
//
// The reader takes its input as hostile: the header, the trailer, every offset, count, length and
// object reference are checked before use, cycles and over-deep nesting are refused, and the size of
// the tree a file expands into through shared references is bounded by BinaryPropertyListLimits
// before anything is built. Every fault is a DecodingError of kind dataCorrupted.
//
// Both functions are pure and may be called from any number of threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Platform/Coding/Value.h"

namespace platform {

// Bounds on what one decoded document may hold. The defaults suit every document this system reads;
// a caller that reads untrusted input in a tight memory budget (a fuzzer, say) lowers them.
struct BinaryPropertyListLimits {
  // Most arrays and dictionaries nested in one another (a flat array is depth 1). The decoder
  // recurses once per level, so this also bounds its stack use.
  std::size_t maxDepth = 512;
  // Most values in the decoded tree: the top value, every array element and every dictionary key and
  // value, with an object shared by several containers counted once per place it appears.
  std::uint64_t maxNodes = std::uint64_t{16} * 1024 * 1024;
  // Most bytes of string and data content in the decoded tree, as stored in the file (a UTF-16
  // string counts two bytes per code unit), shared objects again counted once per place.
  std::uint64_t maxContentBytes = std::uint64_t{256} * 1024 * 1024;
};

class BinaryPropertyList {
 public:
  // The deepest nesting `encode` writes: the reader's default, so everything written reads back.
  static constexpr std::size_t kMaxEncodedDepth = BinaryPropertyListLimits{}.maxDepth;

  BinaryPropertyList() = delete;

  // The bytes of a binary property list holding `value`. Dictionaries are written in their insertion
  // order; equal strings, data and scalars are written once and referenced from every place they
  // appear; offsets and references use the fewest bytes (1, 2, 4 or 8) that fit.
  // Throws EncodingError, with the coding path of the offending value, for a string or dictionary
  // key that is not valid UTF-8, or for nesting deeper than kMaxEncodedDepth.
  static Data encode(const Value& value);

  // The value held by the binary property list `bytes`. Integers of 1, 2 and 4 bytes are read as
  // unsigned and 8-byte integers as signed; a 16-byte integer is accepted when it fits the value
  // tree (an unsigned 64-bit value, or a sign-extended negative 64-bit one). A dictionary that
  // repeats a key keeps the last value under the key's first position.
  // Throws DecodingError (dataCorrupted, "The given data was not a valid property list." and the
  // reason, with the coding path of the faulty object where one is known) for malformed input, for
  // object types the value tree cannot hold (UIDs, sets, …), and for input past `limits`.
  static Value decode(std::span<const std::uint8_t> bytes, const BinaryPropertyListLimits& limits = {});
};

}  // namespace platform
