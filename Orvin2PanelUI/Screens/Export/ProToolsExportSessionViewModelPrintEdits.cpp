// ProToolsExportSessionViewModel: renaming prints and switching their mode and individual tracks in
// place.
#include <algorithm>

#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/PrintEdits.h"
#include "Orvin2PanelUI/Screens/Export/PrintLibraryManaging.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {

namespace {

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
  auto renamed = renaming(*print, name);
  if (!renamed) return;
  const Print old = *print;
  if (old.favorite) retireRenamedTemplateMix(old);
  replaceInBuckets(old, *renamed);
}

// A favourite is stored by the library under its new name, but the automatic favourite of the old
// name would still be planned and listed beside it, with the same id. Renaming is the user making
// the mix their own: the mix it came from is dismissed like a deleted one, so it is planned no more.
// Without a library the renamed favourite is stored nowhere, so the mix stays as it is.
void ProToolsExportSessionViewModel::retireRenamedTemplateMix(const Print& old) {
  if (!deps_ || !deps_->printLibrary) return;
  const auto planned = std::find_if(categoryPrints_.begin(), categoryPrints_.end(),
                                    [&](const Print& print) { return print.identity() == old.identity(); });
  if (planned == categoryPrints_.end()) return;
  const auto& mixes = defaultTemplateMixes();
  const auto mix = std::find_if(mixes.begin(), mixes.end(),
                                [&](const DefaultTemplateMix& candidate) { return candidate.name == planned->name; });
  if (mix == mixes.end()) return;
  categoryPrints_.erase(planned);
  if (deps_->printLibrary->insertDismissedCategoryID(mix->dismissalKey())) deps_->printLibrary->persist();
}

void ProToolsExportSessionViewModel::toggleMode(const platform::Uuid& id) {
  const Print* print = listedPrint(prints_, id);
  if (print == nullptr) return;
  const Print old = *print;
  replaceInBuckets(old, togglingMode(old));
}

void ProToolsExportSessionViewModel::toggleIndividualTracks(const platform::Uuid& id) {
  const Print* print = listedPrint(prints_, id);
  if (print == nullptr) return;
  if (auto toggled = togglingIndividualTracks(*print)) replaceInBuckets(Print(*print), *toggled);
}

}  // namespace orvin2
