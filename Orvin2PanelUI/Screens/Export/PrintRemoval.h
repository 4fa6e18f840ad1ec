// PrintRemoval: the prints list's selection clicks and what deleting prints means for each bucket
// they live in: a favourite leaves the print library, a session print is dropped, and a print made
// from an export category or a default template mix is dropped and its origin dismissed, so the
// next rebuild does not bring it back.
//
// The export screen model's handlePrintClick and removePrints apply these. Pure; any thread.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

using PrintIDSet = std::set<platform::Uuid>;

struct RemovalPlan {
  PrintIDSet sessionPrintIDs;
  PrintIDSet categoryPrintIDs;
  PrintIDSet favoriteIDs;
  // Category ids and "template-mix:" keys to dismiss, in the order found, each once.
  std::vector<std::string> dismissalKeys;

  bool isEmpty() const { return sessionPrintIDs.empty() && categoryPrintIDs.empty() && favoriteIDs.empty(); }
  friend bool operator==(const RemovalPlan&, const RemovalPlan&) = default;
};

// May log one line per category print dismissed by its legacy name.
RemovalPlan removalPlan(const PrintIDSet& ids, const std::vector<Print>& prints, const std::vector<Print>& sessionPrints,
                        const std::vector<Print>& categoryPrints, const std::vector<ExportCategory>& categories);

// A click on print `clicked` in a list shown in `displayOrder`. A range click with an anchor and both
// prints shown gives the whole range the opposite of the clicked print's state and keeps the anchor
// (it does not move to the clicked print); anything else toggles the one print and anchors it.
struct PrintClickResult {
  PrintIDSet selection;
  std::optional<platform::Uuid> anchor;
};
PrintClickResult printClick(const platform::Uuid& clicked, bool isRange, const std::vector<platform::Uuid>& displayOrder,
                            const PrintIDSet& selection, const std::optional<platform::Uuid>& anchor);

}  // namespace orvin2
