// PanelResumeTargets: what reopening a queued job writes into in one panel graph: the graph's editor
// engine, its import and export screen models, and its home loader, through which a reopened
// session is loaded like any other (one load at a time; a newer load supersedes it).
//
// A session that fails to open answers the session manager's failure text for it. GUI thread only;
// everything it is given must outlive it.
#pragma once

#include "Orvin2PanelUI/Screens/Processing/QueueJobResumeTargets.h"

namespace orvin2 {

class HomeViewModel;
class PanelEditorEngine;
class ProToolsExportSessionViewModel;
class ProToolsImportSessionViewModel;
class SessionManager;

class PanelResumeTargets final : public QueueJobResumeTargets {
 public:
  struct Dependencies {
    PanelEditorEngine& editor;
    ProToolsImportSessionViewModel& importModel;
    ProToolsExportSessionViewModel& exportModel;
    HomeViewModel& loader;
    // Absent without a workspace: no session then opens.
    SessionManager* sessions = nullptr;
  };

  explicit PanelResumeTargets(Dependencies dependencies) : deps_(dependencies) {}

  std::vector<ResumedEditorTrack> editorTracks() const override;
  QCoro::Task<void> addTracks(std::vector<orvin::editor::TrackPlacement> placements) override;
  void renameTrack(const platform::Uuid& id, const std::string& name) override;
  QCoro::Task<std::optional<std::string>> openSession(platform::FileUrl session, AppState screen) override;
  void setImportType(ImportationType type) override;
  void setPlaceTracksType(PlaceTracksType type) override;
  void setSpotPosition(const std::string& text) override;
  void setSessionFileName(const std::string& name) override;
  void restorePlacementAnchor(const std::optional<std::string>& name) override;
  void selectRoute(const platform::Uuid& trackID, const RouteOutput& route) override;
  void restoreExport(const ExportData& data) override;

  // What an open answers in a graph without Pro Tools (no session manager).
  static constexpr const char* kUnopenedText = "Pro Tools can't be reached from this panel.";

 private:
  Dependencies deps_;
};

}  // namespace orvin2
