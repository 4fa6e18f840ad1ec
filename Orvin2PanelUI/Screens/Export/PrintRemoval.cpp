/*
 * Works out the effects of a deletion and of a click as plain values, leaving it to the caller to
 * apply them. removalPlan() first narrows the ids to prints that are in the list, then sorts those
 * into the buckets, asking dismissalKeyFor() for the origin of each category print. printClick()
 * copies the selection it is given and returns the edited copy with the anchor.
 */
#include "Orvin2PanelUI/Screens/Export/PrintRemoval.h"

#include <algorithm>

#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/ExportNameRules.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

namespace {

// Lower-cased, trimmed of white space, and a trailing "s" dropped from a text longer than three
// characters, so a legacy "Drums" print meets its "Drum" category.
std::string legacyNormalised(std::string_view text) {
  auto normal = platform::CharacterSet::whitespaces().trim(exportLowered(text));
  // Dropping one byte is enough, as "s" takes one byte in UTF-8. "Keys" becomes "key", while
  // "Bus", with three characters, stays "bus".
  if (platform::Utf8::codePoints(normal).size() > 3 && normal.ends_with('s')) normal.pop_back();
  return normal;
}

// Expects both names already normalised. Either may be a prefix of the other, so "drum" matches
// "drum loops". Below three characters only equality counts; otherwise an empty name, a prefix of
// everything, would match every category.
bool legacyNamesMatch(const std::string& a, const std::string& b) {
  if (platform::Utf8::codePoints(a).size() < 3 || platform::Utf8::codePoints(b).size() < 3) return a == b;
  return a == b || a.starts_with(b) || b.starts_with(a);
}

// Tries the surest origin first: an exact template mix name, then the print's first category by
// id, then the name. A print whose first category is no longer in `categories` also falls through
// to the name match, where the first matching category wins.
std::optional<std::string> dismissalKeyFor(const Print& print, const std::vector<ExportCategory>& categories) {
  for (const auto& mix : defaultTemplateMixes()) {
    if (print.name == mix.name) return mix.dismissalKey();
  }
  if (!print.categories.empty()) {
    for (const auto& category : categories) {
      if (category.id == print.categories.front().id) return category.id;
    }
  }
  const auto printName = legacyNormalised(print.name);
  for (const auto& category : categories) {
    if (legacyNamesMatch(legacyNormalised(category.categoryName), printName)) {
      Log::general().notice("removalPlan: '{}' carries no live category \u2014 dismissed '{}' by legacy name match",
                            print.effectiveName(), category.categoryName);
      return category.id;
    }
  }
  return std::nullopt;
}

}  // namespace

RemovalPlan removalPlan(const PrintIDSet& ids, const std::vector<Print>& prints, const std::vector<Print>& sessionPrints,
                        const std::vector<Print>& categoryPrints, const std::vector<ExportCategory>& categories) {
  RemovalPlan plan;
  PrintIDSet selected;
  for (const auto& print : prints) {
    if (!ids.contains(print.id)) continue;
    selected.insert(print.id);
    if (print.favorite) plan.favoriteIDs.insert(print.id);
  }
  // Ids that match nothing in `prints` are ignored, even if a bucket holds them.
  if (selected.empty()) return {};
  for (const auto& print : sessionPrints) {
    if (selected.contains(print.id)) plan.sessionPrintIDs.insert(print.id);
  }
  for (const auto& print : categoryPrints) {
    if (!selected.contains(print.id)) continue;
    plan.categoryPrintIDs.insert(print.id);
    const auto key = dismissalKeyFor(print, categories);
    // A category print without a key is still dropped, but dismisses nothing. The linear search
    // keeps the keys in the order found, which a set would lose.
    if (key && std::find(plan.dismissalKeys.begin(), plan.dismissalKeys.end(), *key) == plan.dismissalKeys.end()) {
      plan.dismissalKeys.push_back(*key);
    }
  }
  return plan;
}

PrintClickResult printClick(const platform::Uuid& clicked, bool isRange, const std::vector<platform::Uuid>& displayOrder,
                            const PrintIDSet& selection, const std::optional<platform::Uuid>& anchor) {
  // Read before any edit, since it decides the direction for the whole range.
  const bool wasSelected = selection.contains(clicked);
  PrintClickResult result{selection, anchor};
  const auto anchorAt = anchor ? std::find(displayOrder.begin(), displayOrder.end(), *anchor) : displayOrder.end();
  const auto clickedAt = std::find(displayOrder.begin(), displayOrder.end(), clicked);
  if (isRange && anchor && anchorAt != displayOrder.end() && clickedAt != displayOrder.end()) {
    const auto [low, high] = std::minmax(anchorAt, clickedAt);
    // Both ends are included and the click may lie on either side of the anchor. In A B C D E with
    // anchor B, clicking an unselected D selects B, C and D; if D was selected, all three are
    // deselected.
    for (auto it = low; it <= high; ++it) {
      if (wasSelected) result.selection.erase(*it); else result.selection.insert(*it);
    }
    return result;
  }
  if (wasSelected) result.selection.erase(clicked); else result.selection.insert(clicked);
  result.anchor = clicked;
  return result;
}

}  // namespace orvin2
