// PrintDeletionPrompt: the texts of deleting prints, for one print and for several: the
// confirmation's title, its confirming button and the delete item of a print's menu.
//
// The prints table's rows, the prints list and the delete-selected-prints button use them. Pure.
#pragma once

#include <optional>
#include <string>

namespace orvin2 {

class PrintDeletionPrompt final {
 public:
  PrintDeletionPrompt() = delete;

  // "Delete “<name>”?" for at most one print with a non-empty name; "Delete 1 print?" for one
  // without; otherwise "Delete <count> prints?" (the name is then ignored).
  static std::string title(long long count, const std::optional<std::string>& name);
  // "Delete Print" below 2, else "Delete <count> Prints".
  static std::string confirmLabel(long long count);
  // "Delete <selectedCount> Selected Prints" when more than one is selected and the item acts on
  // the selection, else "Delete Print".
  static std::string menuLabel(long long selectedCount, bool actsOnSelection);
};

}  // namespace orvin2
