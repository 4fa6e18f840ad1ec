/*
 * Builds the wording for deleting prints from a count and, for the title, an optional name.
 */
#include "Orvin2PanelUI/Models/Export/PrintDeletionPrompt.h"

namespace orvin2 {

std::string PrintDeletionPrompt::title(long long count, const std::optional<std::string>& name) {
  const bool named = name && !name->empty();
  // A count of 0 with a name still asks about that name; without one it falls through to "Delete 0
  // prints?".
  if (count <= 1 && named) return "Delete \u201C" + *name + "\u201D?";
  if (count == 1) return "Delete 1 print?";
  return "Delete " + std::to_string(count) + " prints?";
}

std::string PrintDeletionPrompt::confirmLabel(long long count) {
  if (count < 2) return "Delete Print";
  return "Delete " + std::to_string(count) + " Prints";
}

std::string PrintDeletionPrompt::menuLabel(long long selectedCount, bool actsOnSelection) {
  if (selectedCount > 1 && actsOnSelection) return "Delete " + std::to_string(selectedCount) + " Selected Prints";
  return "Delete Print";
}

}  // namespace orvin2
