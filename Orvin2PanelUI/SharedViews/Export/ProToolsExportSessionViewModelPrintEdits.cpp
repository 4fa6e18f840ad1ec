// ProToolsExportSessionViewModel: renaming prints and switching their mode and individual tracks in
// place.
#include "Orvin2PanelUI/SharedViews/Export/PrintEdits.h"
#include "Orvin2PanelUI/SharedViews/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {

namespace {

// The pointer leads into `prints`, so it is good only until that vector changes; null when no
// print has the id.
const Print* listedPrint(const std::vector<Print>& prints, const platform::Uuid& id) {
  for (const auto& print : prints) {
    if (print.id == id) return &print;
  }
  return nullptr;
}

}  // namespace

void ProToolsExportSessionViewModel::renamePrint(const platform::Uuid& id, const std::string& name) {
  const Print* print = listedPrint(prints_, id);
  if (print == nullptr) return;
  // Without a result from renaming() nothing is replaced. The old print is passed as a copy, so it
  // does not depend on the element in `prints_`.
  if (auto renamed = renaming(*print, name)) replaceInBuckets(Print(*print), *renamed);
}

void ProToolsExportSessionViewModel::toggleMode(const platform::Uuid& id) {
  const Print* print = listedPrint(prints_, id);
  if (print == nullptr) return;
  // Copied before the replacement, for the same reason as in renamePrint().
  const Print old = *print;
  replaceInBuckets(old, togglingMode(old));
}

void ProToolsExportSessionViewModel::toggleIndividualTracks(const platform::Uuid& id) {
  const Print* print = listedPrint(prints_, id);
  if (print == nullptr) return;
  // The toggle can be refused too, and then the print stays as it is.
  if (auto toggled = togglingIndividualTracks(*print)) replaceInBuckets(Print(*print), *toggled);
}

}  // namespace orvin2
