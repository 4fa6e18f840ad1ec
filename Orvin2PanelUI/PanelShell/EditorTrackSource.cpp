/*
 * Relays the editor model's track changes as the listing's own signal and reads the ids afresh
 * from the engine on each call, so no cached list can go stale.
 */
#include "Orvin2PanelUI/PanelShell/EditorTrackSource.h"

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"

namespace orvin2 {

EditorTrackSource::EditorTrackSource(orvin::editor::MultiTrackEngineModel& editor, QObject* parent)
    : EditorTrackListing(parent), editor_(&editor) {
  connect(&editor, &orvin::editor::MultiTrackEngineModel::tracksChanged, this, &EditorTrackListing::changed);
}

std::vector<std::string> EditorTrackSource::trackIds() const {
  std::vector<std::string> ids;
  // A destroyed editor leaves the pointer null and reads as no tracks.
  if (!editor_) return ids;
  for (const auto& track : editor_->engine().tracks()) ids.push_back(track.id.text());
  return ids;
}

}  // namespace orvin2
