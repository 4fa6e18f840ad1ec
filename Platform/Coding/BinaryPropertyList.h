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
// object reference are checked before use (no count is believed beyond what the remaining bytes can
// hold, no object count beyond what the offset table holds), cycles and over-deep nesting are
// refused, and the size of the tree a file expands into through shared references is bounded by
// BinaryPropertyListLimits, in proportion to the file's size, before anything is built or reserved.
// Every fault is a DecodingError of kind dataCorrupted.
//
// Both functions are pure and may be called from any number of threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Platform/Coding/Value.h"

namespace platform {

// Bounds on what one decoded document may hold. The defaults are sound for every caller, untrusted
// peers included: besides the fixed ceilings, the size of the tree is bounded by the size of the
// input, so a small file cannot expand through shared references into a large tree, and decoding
// never costs much more memory than a small multiple of the bytes it was given. A caller that must
// stay within a tighter budget lowers the ceilings.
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
  // Most values for each byte of the input, also counted once per place. Every value but the top
  // one is named by an object reference of at least one byte, so a file whose containers are each
  // referred to once (what every known writer produces, ours included) holds fewer values than it
  // has bytes; twice that leaves room for writers that share containers.
  std::uint64_t maxNodesPerInputByte = 2;
  // Most bytes of string and data content for each byte of the input, counted as for
  // maxContentBytes. A string or data object written once and referred to from many places (our
  // writer shares equal leaves) expands by its length for each reference of one or two bytes;
  // records that share their keys stay well below this.
  std::uint64_t maxContentBytesPerInputByte = 64;
};

class BinaryPropertyList {
 public:
  // The deepest nesting `encode` writes: the reader's default, so everything written reads back.
  static constexpr std::size_t kMaxEncodedDepth = BinaryPropertyListLimits{}.maxDepth;

  // The longest string or data (in bytes as the limits count them) that `encode` writes once for
  // every place it appears; longer ones are written again in each place. So what `encode` writes
  // never expands past the reader's default limits per input byte and always reads back.
  static constexpr std::size_t kLargestSharedContent = BinaryPropertyListLimits{}.maxContentBytesPerInputByte;

  BinaryPropertyList() = delete;

  // The bytes of a binary property list holding `value`. Dictionaries are written in their insertion
  // order; scalars, and strings and data of at most kLargestSharedContent bytes, are written once
  // when equal and referenced from every place they appear; offsets and references use the fewest
  // bytes (1, 2, 4 or 8) that fit.
  // Throws EncodingError, with the coding path of the offending value, for a string or dictionary
  // key that is not valid UTF-8, or for nesting deeper than kMaxEncodedDepth.
  static Data encode(const Value& value);

  // The value held by the binary property list `bytes`. Integers of 1, 2 and 4 bytes are read as
  // unsigned and 8-byte integers as signed; a 16-byte integer is accepted when it fits the value
  // tree (an unsigned 64-bit value, or a sign-extended negative 64-bit one). A dictionary that
  // repeats a key keeps the last value under the key's first position.
  // Throws DecodingError (dataCorrupted, "The given data was not a valid property list." and the
  // reason, with the coding path of the faulty object where one is known) for malformed input, for
  // object types the value tree cannot hold (UIDs, sets, …), and for input past `limits`. A refused
  // input costs memory in proportion to its object count only; an accepted one a small multiple of
  // its size.
  static Value decode(std::span<const std::uint8_t> bytes, const BinaryPropertyListLimits& limits = {});
};

}  // namespace platform
