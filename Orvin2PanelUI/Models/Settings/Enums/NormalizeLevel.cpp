/*
 * Reads the older named level in two steps: a stored value becomes a level, and the level becomes
 * a number in dBFS.
 */
#include "Orvin2PanelUI/Models/Settings/Enums/NormalizeLevel.h"

#include <string>

namespace orvin2 {

float levelDBFS(NormalizeLevel level) {
  switch (level) {
    case NormalizeLevel::zero: return 0;
    case NormalizeLevel::minus3: return -3;
    case NormalizeLevel::minus6: return -6;
    case NormalizeLevel::minus10: return -10;
    case NormalizeLevel::minus14: return -14;
    case NormalizeLevel::minus18: return -18;
    case NormalizeLevel::minus23: return -23;
    case NormalizeLevel::minus30: return -30;
    case NormalizeLevel::minus40: return -40;
    case NormalizeLevel::minus60: return -60;
  }
  return 0;
}

NormalizeLevel normalizeLevelFromStored(const platform::Value& stored) {
  const std::string* text = stored.stringIf();
  // A value that is not a text becomes an empty view, which matches no name below and ends at
  // minus6.
  const std::string_view raw = text != nullptr ? std::string_view(*text) : std::string_view();
  if (const auto level = platform::fromRawValue<NormalizeLevel>(raw)) return *level;
  // These names have no case of their own, so "minus1" ends up as 0 dBFS, not -1.
  if (raw == "minusHalf" || raw == "minus1") return NormalizeLevel::zero;
  return NormalizeLevel::minus6;
}

}  // namespace orvin2
