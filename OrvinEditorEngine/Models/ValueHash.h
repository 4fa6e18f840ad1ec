// ValueHash: the two steps the editor's value records hash with, so that every record's hash stays
// consistent with its equality in the same way. Private to the editor's model.
#pragma once

#include <cstddef>
#include <functional>

namespace orvin::editor::valuehash {

// +0 and -0 compare equal, so they hash alike.
inline std::size_t ofDouble(double value) { return std::hash<double>{}(value == 0 ? 0.0 : value); }

inline void combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace orvin::editor::valuehash
