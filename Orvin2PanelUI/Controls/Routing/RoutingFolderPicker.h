// RoutingFolderPicker: the rules of the field that ticks any number of routing folders out of a list
// of folder names (the routing folders one export category refers to): its title, its search and
// what a click on a folder row makes of the selection.
//
// The view (RoutingFolderPicker.qml) holds only its popover state and search text; the host owns the
// chosen names. Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvin2 {

struct RoutingFolderPicker {
  std::vector<std::string> options;
  // The chosen names when the host built the picker.
  std::vector<std::string> snapshot;

  static constexpr std::string_view kPlaceholder = "Select folders";
  static constexpr std::string_view kNoFoldersText = "No routing folders in the loaded template";
  static constexpr std::string_view kNoMatchesText = "No matches";

  // Nothing chosen gives the placeholder, one name that name, more "<n> folders".
  static std::string title(const std::vector<std::string>& selection, std::string_view placeholder = kPlaceholder);

  // The options containing the query (trimmed of spaces and tabs, not line breaks; case folded), in
  // their order; every option when the trimmed query is empty.
  static std::vector<std::string> filtered(const std::vector<std::string>& options, std::string_view query);

  // The selection after a click on `name`: it flips, then the chosen names follow the order of the
  // offer, and chosen names the offer no longer holds are kept after them in their old order.
  static std::vector<std::string> toggling(const std::string& name, const std::vector<std::string>& selection,
                                           const std::vector<std::string>& options);

  // Hosts skip rebuilding a picker whose offer and choice did not change.
  friend bool operator==(const RoutingFolderPicker&, const RoutingFolderPicker&) = default;
};

}  // namespace orvin2
