// QueueJobResumeTargets: what reopening a queued job writes into: the editor's tracks, the import
// and organize screen's fields and routes, the export screen's settings, and the session loader
// that opens a session into the editor.
//
// QueueJobResumer works against it; the panel graph implements it over the editor engine, the
// screen models and the home screen's loader, tests over a recording fake. GUI thread only.
#pragma once

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "OrvinEditorEngine/Core/TrackPlacement.h"
#include "Platform/Paths/FileUrl.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

// One editor track as reopening reads it: its identity, shown name and the name it was loaded under.
struct ResumedEditorTrack {
  platform::Uuid id;
  std::string name;
  std::string sourceName;
};

class QueueJobResumeTargets {
 public:
  virtual ~QueueJobResumeTargets() = default;

  // The editor's tracks, in lane order.
  virtual std::vector<ResumedEditorTrack> editorTracks() const = 0;
  // Adds the tracks as one undoable edit; ends once they have landed.
  virtual QCoro::Task<void> addTracks(std::vector<orvin::editor::TrackPlacement> placements) = 0;
  // Renames an editor track (trimmed, kept unique; an empty or unchanged name does nothing).
  virtual void renameTrack(const platform::Uuid& id, const std::string& name) = 0;

  // Opens `session` in Pro Tools and loads its tracks into the editor for `screen`. Answers none
  // once loaded, or the load failure's text for the user; the loader reports that failure itself.
  // Throws CancellationError when the loader was given other work meanwhile.
  virtual QCoro::Task<std::optional<std::string>> openSession(platform::FileUrl session, AppState screen) = 0;

  // The import and organize screen's fields and routes.
  virtual void setImportType(ImportationType type) = 0;
  virtual void setPlaceTracksType(PlaceTracksType type) = 0;
  virtual void setSpotPosition(const std::string& text) = 0;
  virtual void setSessionFileName(const std::string& name) = 0;
  virtual void restorePlacementAnchor(const std::optional<std::string>& name) = 0;
  virtual void selectRoute(const platform::Uuid& trackID, const RouteOutput& route) = 0;

  // The export screen takes the job's settings and prints back.
  virtual void restoreExport(const ExportData& data) = 0;
};

}  // namespace orvin2
