// EditSessionScreen: the import workspace's editor step as its view binds it: the track categories
// offered to the timeline, the files the user adds ("+", through the panel's picker), "Reorder by
// Varda Rename", zooming to fit while tracks arrive (zoomToFitTick), the one notice naming the
// files an addition could not decode, the waveform detail and the stored track-panel width, and
// the way home.
//
// GUI thread only; the engine, the settings and the services must outlive it. The files added
// run through the panel's own intake (HomeViewModel::addFiles: stereo content, recognition,
// names, categories, order), which leaving stops.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2PanelUI/Screens/Editor/EditSessionRules.h"
#include "OrvinEditorEngine/Core/EngineObservers.h"
#include "OrvinEditorEngine/Core/LoadFailure.h"

namespace orvin::editor {
class MultiTrackEngine;
}

namespace platform {
class Defaults;
}

namespace orvin2 {

class EditSessionScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(int zoomToFitTick READ zoomToFitTick NOTIFY zoomToFitTickChanged)
  Q_PROPERTY(QVariantList trackCategories READ trackCategories NOTIFY trackCategoriesChanged)
  Q_PROPERTY(bool showsNotice READ showsNotice NOTIFY noticeChanged)
  Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY noticeChanged)
  Q_PROPERTY(QString noticeMessage READ noticeMessage NOTIFY noticeChanged)
  Q_PROPERTY(bool drawsMinMax READ drawsMinMax NOTIFY settingsChanged)
  Q_PROPERTY(double trackPanelWidth READ trackPanelWidth WRITE setTrackPanelWidth NOTIFY settingsChanged)
  Q_PROPERTY(QString reorderActionTitle READ reorderActionTitle CONSTANT)

 public:
  static constexpr const char* kTrackPanelWidthKey = "Orvin2.editor.trackPanelWidth";
  static constexpr const char* kWaveformDetailKey = "Orvin2.settings.waveformDetail";
  static constexpr double kDefaultTrackPanelWidth = 200;

  struct Services {
    std::function<ImportDefaults()> importDefaults;
    EditSessionRules::ClassificationOf classification;
    // The panel's intake of files added to the editor.
    std::function<void(std::vector<std::filesystem::path>)> addFiles;
    // Leaves the editor for the dashboard (stopping and emptying it).
    std::function<void()> leave;
  };

  EditSessionScreen(orvin::editor::MultiTrackEngine& engine, const platform::Clock& clock, platform::Defaults& settings,
                    Services services, QObject* parent = nullptr);

  int zoomToFitTick() const { return zoomToFitTick_; }
  QVariantList trackCategories() const;
  bool showsNotice() const { return !notice_.empty(); }
  QString noticeTitle() const;
  QString noticeMessage() const;
  bool drawsMinMax() const;
  double trackPanelWidth() const;
  // Stored at once; a width that is not finite or not above 0 is not stored.
  void setTrackPanelWidth(double width);
  QString reorderActionTitle() const { return EditSessionRules::kReorderActionTitle; }

  // The screen appears: an editor that already has tracks zooms to fit.
  Q_INVOKABLE void appeared();
  // The picker's choice: its local files go to the intake; none adds nothing.
  Q_INVOKABLE void addFiles(const QList<QUrl>& urls);
  Q_INVOKABLE void reorderByVardaRename();
  Q_INVOKABLE void dismissNotice();
  Q_INVOKABLE void leaveEditor();
  // The import categories changed (the settings were written).
  Q_INVOKABLE void categoriesChanged();

 signals:
  void zoomToFitTickChanged();
  void trackCategoriesChanged();
  void noticeChanged();
  void settingsChanged();

 private:
  void engineChanged(orvin::editor::EngineProperty property);

  orvin::editor::MultiTrackEngine& engine_;
  platform::Defaults& settings_;
  Services services_;
  TrackArrivalZoom arrivals_;
  std::size_t trackCount_ = 0;
  int zoomToFitTick_ = 0;
  std::vector<orvin::editor::LoadFailure> notice_;
  orvin::editor::EngineSubscription subscription_;
};

}  // namespace orvin2
