/*
 * Hands out ids from a counter that only goes up, so a key dropped by keepOnly and met again gets
 * a different id.
 */
#include "StandIns/ProTools/UI/ElementIds.h"

namespace standin::ui {

std::string ElementIds::idFor(const std::string& key) {
  if (key == kApplication) return std::string(kApplication);
  const auto [it, added] = byKey_.try_emplace(key);
  if (added) it->second = "e" + std::to_string(next_++);
  return it->second;
}

void ElementIds::keepOnly(const std::unordered_set<std::string>& live) {
  std::erase_if(byKey_, [&](const auto& entry) { return !live.contains(entry.first); });
}

}  // namespace standin::ui
