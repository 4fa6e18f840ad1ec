#include "Platform/SoundModel/MultiArrayDataType.h"

#include <cstddef>

namespace platform {

std::size_t elementSize(MultiArrayDataType type) {
  // The low bits of the raw code are the element width in bits.
  return static_cast<std::size_t>(rawValue(type) & 0xFFFF) / 8;
}

}  // namespace platform
