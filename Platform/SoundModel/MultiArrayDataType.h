// MultiArrayDataType: the element type of a model's multi-array input or output.
//
// The sound classifier reads it from the model's input description to build its windows in the
// element type the model wants, and names it by its raw code in error texts. The raw codes are
// those the system has always reported: a family (0x10000 floating point, 0x20000 integer) plus the
// element's width in bits, so float32 is 65568 and int32 is 131104.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

enum class MultiArrayDataType : std::int32_t {
  float16 = 0x10000 | 16,
  float32 = 0x10000 | 32,
  float64 = 0x10000 | 64,
  int8 = 0x20000 | 8,
  int16 = 0x20000 | 16,
  int32 = 0x20000 | 32,
  int64 = 0x20000 | 64,
};

constexpr std::int32_t rawValue(MultiArrayDataType type) { return static_cast<std::int32_t>(type); }

// The size of one element in bytes.
std::size_t elementSize(MultiArrayDataType type);

}  // namespace platform
