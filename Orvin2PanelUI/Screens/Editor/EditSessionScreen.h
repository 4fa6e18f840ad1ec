// EditSessionScreen: the import workspace's editor step as its view binds it: the track categories
// offered to the timeline, the files the user adds ("+", through the panel's picker, which opens
// where the last pick was), "Reorder by Varda Rename", zooming to fit while tracks arrive
// (zoomToFitTick), the one notice naming the files an addition could not decode, the timeline's
// key bindings, the waveform detail and the stored track-panel width, the control bar's frames for
// the guided tour, the editor's undo and redo state for the window's commands (timelineUndo:
// published while the editor has its window's focus, withdrawn when it loses it), and the way home.
//
// GUI thread only; the engine, the settings and the services must outlive it. A write of its
// stored settings from anywhere in the process (the shortcuts or visualizer pane) is announced at
// once. The files added run through the panel's own intake (HomeViewModel::addFiles: stereo
// content, recognition, names, categories, order), which leaving stops.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"
#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2PanelUI/Navigation/FocusedTimelineUndo.h"
#include "Orvin2PanelUI/Screens/Editor/EditSessionRules.h"
#include "OrvinEditorEngine/Core/EngineObservers.h"
#include "OrvinEditorEngine/Core/LoadFailure.h"
#include "OrvinEditorEngine/Models/TimeRange.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin::editor {
class MultiTrackEngine;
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
  // The timeline's key bindings: the stored overrides over the defaults, without plain Escape,
  // which the workspace keeps for itself (a TimelineKeyBindings value).
  Q_PROPERTY(QVariant keyBindings READ keyBindings NOTIFY settingsChanged)
  Q_PROPERTY(double trackPanelWidth READ trackPanelWidth WRITE setTrackPanelWidth NOTIFY settingsChanged)
  Q_PROPERTY(QString reorderActionTitle READ reorderActionTitle CONSTANT)
  // The control bar's frames by name ("transport", "lcd", "trailing", "tempo", "grid"), in the
  // window's coordinates, for the guided tour: replaced only by a report that moves, resizes, adds
  // or drops one by more than OnboardingFrameChangePolicy's tolerance.
  Q_PROPERTY(QVariantMap controlFrames READ controlFrames NOTIFY controlFramesChanged)
  // Where the picker of audio files opens: the folder of the first file picked last time, or empty.
  Q_PROPERTY(QUrl pickerFolder READ pickerFolder NOTIFY pickerFolderChanged)
  // The range the user is dragging out on the timeline, for a readout of its length: a map of
  // "start", "end" and "length" in seconds, or null when no range is being dragged.
  Q_PROPERTY(QVariant selectionLength READ selectionLength NOTIFY selectionLengthChanged)
  Q_PROPERTY(orvin2::FocusedTimelineUndo* timelineUndo READ timelineUndo CONSTANT)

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
  QVariant keyBindings() const;
  double trackPanelWidth() const;
  // Stored at once; a width that is not finite or not above 0 is not stored.
  void setTrackPanelWidth(double width);
  QString reorderActionTitle() const { return EditSessionRules::kReorderActionTitle; }
  QUrl pickerFolder() const;
  QVariantMap controlFrames() const;
  const std::map<std::string, OnboardingRect>& controlFrameRects() const { return controlFrames_; }
  QVariant selectionLength() const;
  const std::optional<orvin::editor::TimeRange>& selectingRange() const { return selectingRange_; }
  FocusedTimelineUndo* timelineUndo() { return &timelineUndo_; }

  // The screen appears: an editor that already has tracks zooms to fit.
  Q_INVOKABLE void appeared();
  // The picker's choice: its local files go to the intake and the first one's folder is remembered;
  // none adds nothing.
  Q_INVOKABLE void addFiles(const QList<QUrl>& urls);
  Q_INVOKABLE void reorderByVardaRename();
  // The bar's frames as laid out now (name to rect); entries that are not rectangles are left out.
  Q_INVOKABLE void reportControlFrames(const QVariantMap& frames);
  Q_INVOKABLE void dismissNotice();
  // The timeline's report of the range being dragged out (times in either order), or that none is;
  // a range with a time that is not finite counts as none.
  Q_INVOKABLE void reportSelectingRange(bool active, double start, double end);
  Q_INVOKABLE void leaveEditor();
  // Whether the editor has its window's focus (shown in the active window): the undo state is
  // published while it has, and withdrawn when it loses it.
  Q_INVOKABLE void setFocused(bool focused);
  // The import categories changed (the settings were written).
  Q_INVOKABLE void categoriesChanged();

 signals:
  void zoomToFitTickChanged();
  void trackCategoriesChanged();
  void noticeChanged();
  void settingsChanged();
  void pickerFolderChanged();
  void controlFramesChanged();
  void selectionLengthChanged();

 private:
  void engineChanged(orvin::editor::EngineProperty property);
  void publishUndo();

  orvin::editor::MultiTrackEngine& engine_;
  platform::Defaults& settings_;
  Services services_;
  TrackArrivalZoom arrivals_;
  std::size_t trackCount_ = 0;
  int zoomToFitTick_ = 0;
  std::vector<orvin::editor::LoadFailure> notice_;
  std::map<std::string, OnboardingRect> controlFrames_;
  std::optional<orvin::editor::TimeRange> selectingRange_;
  std::shared_ptr<EditorUndoHistory> history_;
  FocusedTimelineUndo timelineUndo_;
  bool focused_ = false;
  orvin::editor::EngineSubscription subscription_;
  // The stored key bindings, waveform detail and panel width, written by any panel of the process.
  platform::Defaults::Observation settingsObservation_;
};

}  // namespace orvin2
