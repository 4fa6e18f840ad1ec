/*
 * Builds the character-to-column table once, on first use: 'c' maps to 2, '7' to 33.
 */
#include "VardaRenameKit/KBBinaryFormat.h"

namespace varda::rename {

const std::array<std::int8_t, 128>& KBBinaryFormat::asciiOrdinals() {
  static const std::array<std::int8_t, 128> table = [] {
    std::array<std::int8_t, 128> t{};
    // Zero cannot mark a missing symbol, because it is the column of 'a'.
    t.fill(-1);
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a');
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(26 + c - '0');
    t[static_cast<std::size_t>(' ')] = 36;
    return t;
  }();
  return table;
}

}  // namespace varda::rename
