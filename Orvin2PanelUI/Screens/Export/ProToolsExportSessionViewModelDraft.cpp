// ProToolsExportSessionViewModel: opening the print editor on a draft and saving it.
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/Screens/Export/PrintDraftRules.h"
#include "Orvin2PanelUI/Screens/Export/PrintEdits.h"
#include "Orvin2PanelUI/Screens/Export/PrintLibraryManaging.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {

// Opens the print editor on an empty draft or on one made from a print, and saves the draft as a
// print. The editor mode set on opening decides whether commitDraft adds a print or replaces the
// edited one. A favourite is handed to the library, and any other print joins the session prints.
// The list is then rebuilt from these, which has to happen before a new print can be found in it
// and selected.
void ProToolsExportSessionViewModel::beginCreate() {
  publishEditorMode(EditorMode::create());
  setTrackVisibility(TrackVisibility::active);
  draftStore_->replace(PrintDraftFields{});
  draftAnchor_.reset();
  publishLastCreatedPrintID(std::nullopt);
  setEditorPresented(true);
}

void ProToolsExportSessionViewModel::beginEdit(const Print& print) {
  publishEditorMode(EditorMode::edit(print));
  auto draft = draftFromPrint(print, liveCategoryIDs());
  setTrackVisibility(TrackVisibility::active);
  draftStore_->replace(draft);
  draftAnchor_.reset();
  setEditorPresented(true);
}

void ProToolsExportSessionViewModel::setEditorPresented(bool presented) {
  if (isEditorPresented_ == presented) return;
  isEditorPresented_ = presented;
  emit isEditorPresentedChanged();
}

bool ProToolsExportSessionViewModel::draftOffersFavorite() const {
  const Print* editing = editorMode_.editing ? &*editorMode_.editing : nullptr;
  if (offersFavorite(draft().categoryIDs, editing)) return true;
  if (draftFolderCategories()) return true;
  return draft().isWholeMix;
}

// Without attached collaborators the editor just closes and nothing is saved.
void ProToolsExportSessionViewModel::commitDraft() {
  if (!deps_) {
    setEditorPresented(false);
    return;
  }
  const PrintDraftFields d = draft();
  // Points into editorMode_, so the mode must not be published again before the last use of this
  // pointer.
  const Print* editing = editorMode_.editing ? &*editorMode_.editing : nullptr;
  DraftSaveInputs inputs;
  if (!d.isWholeMix) {
    // Walking the session's tracks gives the print session order and drops picked names the
    // session no longer has.
    for (const auto& track : sessionTracks_) {
      if (d.trackNames.contains(track.name)) inputs.tracks.push_back(track);
    }
    inputs.categories = draftCategories(d.categoryIDs, liveCategories());
    // With no ticked category left, the categories whose folders match the picked tracks stand in,
    // if there are any.
    if (inputs.categories.empty()) inputs.categories = draftFolderCategories().value_or(std::vector<ExportCategory>{});
  }
  inputs.favorite = d.addToFavorites && draftOffersFavorite();
  inputs.editing = editing;
  inputs.listedCount = static_cast<std::int64_t>(prints_.size());
  const auto trimmed = trimmedDraftName(d.name);
  // Only a new print's name is checked against the list; an edited print is itself listed there.
  inputs.name = editing ? trimmed : freePrintName(trimmed, prints_);
  const Print print = printFromDraft(d, inputs);

  publishLastCreatedPrintID(editing ? std::nullopt : std::optional<platform::Uuid>(print.id));
  auto* library = deps_->printLibrary.get();
  if (editing) {
    // Matched by id, because the edit may have changed the identity that the next removal goes by.
    std::erase_if(sessionPrints_, [&](const Print& p) { return p.id == editing->id; });
    if (editing->favorite && !print.favorite && library) {
      library->removeFavorites(editing->id);
      library->persist();
    }
  }
  std::erase_if(sessionPrints_, [&](const Print& p) { return p.identity() == print.identity(); });
  if (print.favorite) {
    if (library) {
      if (editing && editing->favorite) library->updateFavorite(print); else library->setFavorite(print, true);
    }
    if (!print.categories.empty()) {
      std::set<std::string> picked;
      for (const auto& track : inputs.tracks) picked.insert(track.name);
      // Picks are remembered only when they differ from what the categories give: if those give
      // Kick and Snare, picking both clears the entry, while picking Kick alone stores Kick.
      if (picked == favoriteRowNames(print.categories, sessionTracks_, categoryContext())) {
        favoriteSessionTracks_.erase(print.id);
      } else {
        favoriteSessionTracks_[print.id] = picked;
      }
    } else {
      favoriteSessionTracks_.erase(print.id);
    }
  } else {
    sessionPrints_.push_back(print);
    favoriteSessionTracks_.erase(print.id);
  }
  rebuildPrints();
  if (!editing) {
    for (const auto& listed : prints_) {
      // Matched by identity, and the listed print's own id is selected, so this holds even if the
      // list carries the print under another id.
      if (listed.identity() != print.identity()) continue;
      auto selection = selectedPrintIDs_;
      selection.insert(listed.id);
      publishSelection(std::move(selection));
      break;
    }
  }
  setEditorPresented(false);
}

void ProToolsExportSessionViewModel::addDraftFormatOverride() {
  draftStore_->update([](PrintDraftFields& d) {
    auto formats = d.formatOverrides.value_or(std::vector<MultipleAudioFormat>{});
    formats.push_back(defaultAudioFormat());
    d.formatOverrides = std::move(formats);
  });
}

void ProToolsExportSessionViewModel::removeDraftFormatOverride(int index) {
  const auto& overrides = draft().formatOverrides;
  if (!overrides || index < 0 || index >= static_cast<int>(overrides->size())) return;
  draftStore_->update([index](PrintDraftFields& d) {
    d.formatOverrides->erase(d.formatOverrides->begin() + index);
    // Removing the last override returns the draft to having none, rather than an empty list.
    if (d.formatOverrides->empty()) d.formatOverrides.reset();
  });
}

}  // namespace orvin2
