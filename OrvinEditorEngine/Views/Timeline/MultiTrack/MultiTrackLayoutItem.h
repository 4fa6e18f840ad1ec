// MultiTrackLayoutItem: the one item that composes the editor timeline. It holds the single scroll
// position (contentX, contentY) of the body and lays out, back to front: the backdrop grid, the
// body pane of lanes (with the selection highlight), the grid over the cards, the header pane, the
// ruler pane, the track list header in the corner and the playhead. The ruler and header panes
// never scroll on their own; every wheel over them reaches the body, and all three follow the one
// position. Rows and clip cards are built only inside the row and column windows, which are
// recomputed on every scroll and published once per turn of the event loop.
//
// Bound to an engine, the item pulls the engine's published state into its panes on every change
// (coalesced to one refresh per turn), rebuilding the lanes or the headers only when their content
// signature changed; every edit a pane makes is one engine call. Zoom stays with the item; an owner
// that keeps its own zoom binds `pointsPerSecond` and `verticalZoom` both ways, within its ranges.
//
// From QML the owner binds an engine's Qt model (`engineModel`), the track categories and the
// track menu's titles (a chosen one comes back through trackMenuActionChosen), asks for a zoom to
// fit by bumping `zoomToFitTick`, and keeps the panel width it stores (`trackPanelWidth`).
//
// Create it from QML (it makes its panes in the same QML context). GUI thread only.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "OrvinEditorEngine/Core/EngineObservers.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Models/FollowScroll.h"
#include "OrvinEditorEngine/Models/KeyShortcut.h"
#include "OrvinEditorEngine/Models/TimelineKeyBindings.h"
#include "OrvinEditorEngine/Models/TimelineShortcut.h"
#include "OrvinEditorEngine/Models/TimeRange.h"
#include "OrvinEditorEngine/Models/TrackCategory.h"
#include "OrvinEditorEngine/Models/WaveformRenderingBackend.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/EdgeAutoScroller.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/RangeSelectionController.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationPlanner.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationWindow.h"
#include "OrvinEditorEngine/Views/Timeline/Track/TrackMenuAction.h"
#include "Platform/Uuid/Uuid.h"

class QKeyEvent;
class QQuickWindow;
class QWheelEvent;

namespace orvin::editor {

class ClipRenderOverrideStore;
class FocalPaneItem;
class GridlineItem;
class GutterItem;
class LanesItem;
class MainLoop;
class MultiTrackEngine;
class PlayheadClipItem;
class PlayheadDriving;
class PlayheadItem;
class SyncedPaneItem;
class TimeRulerItem;
class TrackListHeaderItem;
class WaveformOverlayItem;

// The timeline's fixed header metrics, in points.
namespace TimelineHeaderMetrics {
inline constexpr double height = 24;
inline constexpr double trackPanelDefaultWidth = 200;
inline constexpr double trackPanelMinimumWidth = 160;
inline constexpr double trackPanelMaximumWidth = 400;
inline constexpr double trackPanelResizeHandleWidth = 8;
}  // namespace TimelineHeaderMetrics

class MultiTrackLayoutItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double contentX READ contentX NOTIFY scrolled)
  Q_PROPERTY(double contentY READ contentY NOTIFY scrolled)
  Q_PROPERTY(double trackPanelWidth READ trackPanelWidth WRITE setGutterWidth NOTIFY trackPanelWidthChanged)
  Q_PROPERTY(QObject* engineModel READ engineModel WRITE setEngineModel NOTIFY engineModelChanged)
  Q_PROPERTY(double pointsPerSecond READ pointsPerSecond WRITE setPointsPerSecond NOTIFY zoomChanged)
  Q_PROPERTY(double verticalZoom READ verticalZoom WRITE setVerticalZoom NOTIFY zoomChanged)
  Q_PROPERTY(double minimumZoom READ minimumZoom WRITE setMinimumZoom NOTIFY zoomRangeChanged)
  Q_PROPERTY(double maximumZoom READ maximumZoom WRITE setMaximumZoom NOTIFY zoomRangeChanged)
  Q_PROPERTY(double minimumVerticalZoom READ minimumVerticalZoom WRITE setMinimumVerticalZoom NOTIFY zoomRangeChanged)
  Q_PROPERTY(double maximumVerticalZoom READ maximumVerticalZoom WRITE setMaximumVerticalZoom NOTIFY zoomRangeChanged)
  Q_PROPERTY(int zoomToFitTick READ zoomToFitTick WRITE setZoomToFitTick NOTIFY zoomToFitTickChanged)
  Q_PROPERTY(QStringList trackMenuTitles READ trackMenuTitles WRITE setTrackMenuTitles NOTIFY trackMenuTitlesChanged)
  Q_PROPERTY(QVariantList trackCategories READ trackCategories WRITE setTrackCategories NOTIFY trackCategoriesChanged)
  Q_PROPERTY(QVariant keyBindings READ keyBindings WRITE setKeyBindings NOTIFY keyBindingsChanged)
  Q_PROPERTY(bool drawsMinMax READ drawsMinMax WRITE setDrawsMinMax NOTIFY drawsMinMaxChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
  Q_PROPERTY(bool canAddTrack READ canAddTrack WRITE setCanAddTrack NOTIFY canAddTrackChanged)
  Q_PROPERTY(bool allowsClipMoves READ allowsClipMoves WRITE setAllowsClipMoves NOTIFY allowsClipMovesChanged)
  Q_PROPERTY(double bottomContentInset READ bottomContentInset WRITE setBottomContentInset NOTIFY bottomContentInsetChanged)
  // The frames the first track's header reports for the guided tour (EditorControlFrameName to a
  // rect in window coordinates): its mute and solo cells and, in tall rows, its fader.
  Q_PROPERTY(QVariantMap controlFrames READ controlFrames NOTIFY controlFramesChanged)
  // The marker whose name is being edited on the ruler (UUID text, empty when none), its name when
  // the edit began and its x in the item's coordinates.
  Q_PROPERTY(QString renamingMarkerId READ renamingMarkerId NOTIFY markerRenameChanged)
  Q_PROPERTY(QString renamingMarkerName READ renamingMarkerName NOTIFY markerRenameChanged)
  Q_PROPERTY(double renamingMarkerX READ renamingMarkerX NOTIFY markerRenameChanged)

 public:
  // Wheel travel of one notch without pixel deltas, in points.
  static constexpr double wheelNotch = 48;

  explicit MultiTrackLayoutItem(QQuickItem* parent = nullptr);
  ~MultiTrackLayoutItem() override;

  // Binds the timeline to an engine (not owned; it must outlive the binding or be unbound first)
  // and to the main loop the live-preview store defers on. nullptr unbinds.
  void setEngine(MultiTrackEngine* engine, MainLoop* mainLoop);
  void setPointsPerSecond(double pointsPerSecond);
  void setCardHeight(double height);
  void setGutterWidth(double width);
  void setWaveformBackend(ResolvedWaveformBackend backend);
  // Chooses the waveform backend once for this timeline (later calls change nothing) from the
  // request, whether the window renders through a GPU API, and the environment's override, and
  // logs the choice. Returns the backend in force.
  ResolvedWaveformBackend chooseWaveformBackend(WaveformRenderingBackend requested, bool gpuAvailable,
                                                const std::map<std::string, std::string>& environment);
  // Whether this item's window draws through a GPU API (not the software renderer).
  bool isGpuAvailable() const;
  // Zoom requests by counter: each new value asks once, at the next turn of the event loop.
  void requestZoomToSelection(std::int64_t tick);
  void requestZoomToFit(std::int64_t tick);
  void setTrackMenuActions(std::vector<TrackMenuAction> actions);
  void setDark(bool dark);
  bool dark() const { return dark_; }
  void setReduceMotion(bool reduce);
  bool reduceMotion() const { return reduceMotion_; }

  // ---- What an owner binds from QML ----------------------------------------------------------
  // A MultiTrackEngineModel (its engine and main loop; not owned, it must outlive the binding),
  // choosing the waveform backend once the item is in a window; anything else, or null, unbinds.
  QObject* engineModel() const;
  void setEngineModel(QObject* model);
  // Ranges for the zoom the owner keeps; each bound is taken when finite and above 0 and the pair
  // stays ordered (a lower bound above the upper one moves the upper one with it).
  double minimumZoom() const { return minimumZoom_; }
  double maximumZoom() const { return maximumZoom_; }
  double minimumVerticalZoom() const { return minimumVerticalZoom_; }
  double maximumVerticalZoom() const { return maximumVerticalZoom_; }
  void setMinimumZoom(double value);
  void setMaximumZoom(double value);
  void setMinimumVerticalZoom(double value);
  void setMaximumVerticalZoom(double value);
  // The vertical zoom the owner asks for, clamped to its range, about the top of the view.
  void setVerticalZoom(double factor);
  int zoomToFitTick() const { return static_cast<int>(lastFitTick_); }
  void setZoomToFitTick(int tick);
  // Every title becomes an entry of each track's menu; choosing one announces its title.
  QStringList trackMenuTitles() const;
  void setTrackMenuTitles(const QStringList& titles);
  // The categories a track's menu offers, each a map of "name" and "color" (32-bit ARGB).
  QVariantList trackCategories() const;
  void setTrackCategories(const QVariantList& categories);
  // The key bindings the timeline looks presses up in (a TimelineKeyBindings value); anything else
  // gives the defaults. Applied at once.
  QVariant keyBindings() const;
  void setKeyBindings(const QVariant& bindings);
  // Waveforms as min/max outlines instead of full ones.
  bool drawsMinMax() const { return drawsMinMax_; }
  void setDrawsMinMax(bool minMax);
  // Whether the track list offers "+" (announced through addTrackRequested); off by default.
  bool canAddTrack() const { return canAddTrack_; }
  void setCanAddTrack(bool can);
  // Whether clip cards can be dragged along or across lanes (true unless the owner says no).
  bool allowsClipMoves() const { return allowsClipMoves_; }
  void setAllowsClipMoves(bool allows);
  // Empty space below the last row, in points, through which the body and the headers scroll (the
  // owner's bars cover it); anything not finite or below 0 is 0.
  double bottomContentInset() const { return bottomContentInset_; }
  void setBottomContentInset(double inset);
  QVariantMap controlFrames() const;

  // ---- The inline rename of a marker (a double click on its flag begins it) -----------------
  void beginMarkerRename(const platform::Uuid& marker);
  QString renamingMarkerId() const;
  QString renamingMarkerName() const;
  double renamingMarkerX() const;
  // The edited name goes to the engine (which trims it and keeps the old one when it is empty).
  Q_INVOKABLE void commitMarkerRename(const QString& name);
  Q_INVOKABLE void cancelMarkerRename();

  double pointsPerSecond() const { return pointsPerSecond_; }
  double contentX() const { return contentX_; }
  double contentY() const { return contentY_; }
  double contentWidth() const;
  double lanesHeight() const;
  // Scrolls the body (and with it the ruler and headers), clamped to the content.
  void scrollTo(double x, double y);

  // Pulls the engine's state into the panes now.
  void refresh();

  // Zoom. Horizontal scales are clamped to 10 … 20,000 points per second and keep the focal time
  // at x `viewportX` of the visible body; the animated form eases out over 0.18 s on the main
  // loop's clock (changes of 0.5 pt/s or less apply at once). Vertical factors are clamped to
  // 1 … 4 and keep the focal document row at `viewportY`. An owner's ranges replace both.
  static constexpr double minimumPointsPerSecond = 10;
  static constexpr double maximumPointsPerSecond = 20000;
  static constexpr double minimumVerticalFactor = 1;
  static constexpr double maximumVerticalFactor = 4;
  static constexpr double zoomDuration = 0.18;
  void applyZoom(double pointsPerSecond, double focalTime, double viewportX);
  void animateZoom(double pointsPerSecond, double focalTime, double viewportX);
  void animatedZoom(double factor);
  void zoomToSelection();
  // Fits the whole timeline, plus a 2 % margin, into the visible body, scrolled to the start. The
  // fit then holds: as the body's width settles and decodes landing late set the length, the scale
  // follows them, until the user zooms.
  void zoomToFit();
  bool holdsFit() const { return fitHolds_; }
  void applyVerticalZoom(double factor, double focalDocY, double viewportY);
  double verticalZoom() const { return verticalZoom_; }
  bool isZooming() const { return static_cast<bool>(zoomTick_); }

  // Keys: while the host is in a window, a key press that no text field is taking is looked up in
  // the reverse of the key bindings and runs its action. True when the key was taken.
  bool handleKey(QKeyEvent& event);
  void dispatch(TimelineShortcut action);
  // A seek asked for on the ruler (animated) or by a scrub's release: with a range selected it
  // clears the range instead; while stopped and animated the playhead glides there over 0.18 s.
  void performSeek(double time, bool animated);
  // Scrolls the stopped playhead into view with a margin of min(15 % of the view, 80 pt), eased
  // over the follow configuration's duration when animated. Does not look at following.
  void revealPlayhead(bool animated);
  bool isAnimatingPausedSeek() const { return animatingPausedSeek_; }
  void setNudgeInterval(double seconds) { nudgeInterval_ = seconds; }

  // Playback: while the engine plays, a display-refresh driver moves the playhead on a smoothed time
  // pulled toward the player's, and, while following, the lanes turn a page (eased over 0.25 s) when
  // the playhead leaves the band the follow configuration sets. A jump too large to smooth glides
  // the playhead over 0.18 s to where playback will then be; a loop wrap glides it back to the loop
  // start over 0.2 s. Every glide and page turn steps at 60 Hz on the main loop's clock. A scroll by
  // the user during playback stops following.
  void tick(double elapsed);
  // The display-refresh driver playback ticks on; by default one following the window's frames
  // is made when playback first starts.
  void setPlayheadDriver(std::unique_ptr<PlayheadDriving> driver);
  void followPlayhead(double time);
  void setFollowing(bool following);
  bool isFollowing() const { return following_; }
  bool isAnimatingSeek() const { return animatingSeek_; }
  bool isAnimatingLoopBack() const { return animatingLoopBack_; }
  bool isAutoScrolling() const { return autoScrolling_; }
  void animateSeek(double time);
  void animateLoopBack(double loopStart, double loopEnd);
  // Scrolls the body to x, eased over the follow configuration's duration.
  void autoScroll(double x);
  double smoothedTime() const { return smoothedTime_; }
  void setFollowConfiguration(const PlayheadFollowConfiguration& configuration) { followConfiguration_ = configuration; }

  // A range being dragged out (times in either order), and its end.
  void previewSelection(double from, double to);
  void endSelectionPreview();

  LanesItem* lanes() const { return lanes_; }
  GutterItem* gutter() const { return gutter_; }
  TimeRulerItem* ruler() const { return ruler_; }
  FocalPaneItem* body() const { return body_; }
  SyncedPaneItem* rulerPane() const { return rulerPane_; }
  PlayheadItem* playhead() const { return playhead_; }
  // The GPU waveform overlay under the lanes, while an engine and a main loop are bound; shown only
  // with the `metal` backend.
  WaveformOverlayItem* overlay() const { return overlay_; }
  QQuickItem* selectionHighlight() const { return selection_; }
  RowVirtualizationWindow& rowWindow() { return rowWindow_; }
  ColumnVirtualizationWindow& columnWindow() { return columnWindow_; }
  EdgeAutoScroller& edgeScroller() { return edgeScroller_; }
  RangeSelectionController& rangeSelection() { return rangeSelection_; }
  const std::shared_ptr<ClipRenderOverrideStore>& clipOverrides() const { return clipOverrides_; }
  // How often the lanes and the headers were rebuilt, for tests of the signatures.
  int lanesRehosts() const { return lanesRehosts_; }
  int gutterRehosts() const { return gutterRehosts_; }
  // Accounts one rebuild of the lanes and/or the headers that took `elapsed` seconds; a rebuild at
  // least a second (on the engine's clock) after the window's first logs the window's count and
  // times once, as "rehost: …", and opens a new window.
  void recordRehost(double elapsed, bool lanes, bool gutter);
  // How long zoom keeps the overlay presenting on its own after the last zoom step.
  static constexpr double asynchronousPresentationHold = 0.15;

  // The track panel's resize handle: a drag from the width at its start, recognised after 1 pt,
  // kept within 160 … 400 points; every change is also announced for the owner's stored setting.
  double trackPanelWidth() const { return gutterWidth_; }
  Q_INVOKABLE void beginPanelResize();
  Q_INVOKABLE void resizePanel(double translationX);
  Q_INVOKABLE void endPanelResize();

 signals:
  void scrolled();
  void controlFramesChanged();
  void trackPanelWidthChanged();
  // The user dragged the panel to `width`; the owner stores it.
  void trackPanelWidthEdited(double width);
  void engineModelChanged();
  void zoomChanged();
  void zoomRangeChanged();
  void zoomToFitTickChanged();
  void trackMenuTitlesChanged();
  void trackCategoriesChanged();
  void allowsClipMovesChanged();
  void canAddTrackChanged();
  void darkChanged();
  void reduceMotionChanged();
  void keyBindingsChanged();
  void drawsMinMaxChanged();
  void bottomContentInsetChanged();
  void markerRenameChanged();
  // A range being dragged out on the ruler or in the lanes (times ordered), and `active` false once
  // it was committed or abandoned.
  void selectingRange(bool active, double start, double end);
  // The track list's "+" was chosen.
  void addTrackRequested();
  // A track menu entry of trackMenuTitles was chosen on the track `trackId` (UUID text).
  void trackMenuActionChosen(const QString& title, const QString& trackId);

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A press anywhere in the timeline gives the host the keyboard focus (unless it goes into a text
  // field of the timeline's own), so the timeline's keys work again after typing elsewhere.
  bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void makePanes();
  void wirePanes();
  void takeKeyFocusFor(QQuickItem* pressed);
  void layoutPanes();
  void applyScroll();
  void wheel(QWheelEvent& event);
  void positionSelection();
  void placePlayhead();
  void refreshTrackListHeader();
  void updateVirtualization();
  void publishSoon();
  void scheduleRefresh();
  void dragAutoScrollTick();
  void scheduleDragAutoScroll();
  void endDragAutoScroll();
  void scheduleQuietRowUpdate();
  // A range that goes away with `fade` > 0 eases its highlight out over that many seconds.
  void placeSelection(const std::optional<TimeRange>& range, double fade = 0);
  struct Glide;
  void startGlide(std::unique_ptr<Glide>& slot, double duration, std::function<void(double)> step,
                  std::function<void()> done);
  void scheduleGlide(std::unique_ptr<Glide>& slot);
  void stopGlides();
  void glidePlayheadTo(double x, double duration, std::function<void()> done);
  void makeOverlay();
  void chooseBackendForWindow();
  void feedOverlay();
  double now() const;
  void zoomStep();
  void stopZoom();
  void syncPlayback();
  void placeAt(double time);
  void zoomStepped();
  void followFit();
  void seekByKey(TimelineShortcut action);

  MultiTrackEngine* engine_ = nullptr;
  MainLoop* mainLoop_ = nullptr;
  QPointer<QObject> engineModel_;
  double minimumZoom_ = minimumPointsPerSecond;
  double maximumZoom_ = maximumPointsPerSecond;
  double minimumVerticalZoom_ = minimumVerticalFactor;
  double maximumVerticalZoom_ = maximumVerticalFactor;
  std::vector<TrackCategory> trackCategories_;
  bool allowsClipMoves_ = true;
  bool canAddTrack_ = false;
  bool drawsMinMax_ = false;
  double bottomContentInset_ = 0;
  std::optional<platform::Uuid> renamingMarker_;
  TimelineKeyBindings keyBindings_ = TimelineKeyBindings::defaults();
  EngineSubscription subscription_;
  bool refreshPending_ = false;

  double pointsPerSecond_ = 80;
  double cardHeight_ = 96;
  double verticalZoom_ = 1;
  bool following_ = true;
  std::optional<double> resizeStartWidth_;
  bool resizing_ = false;
  bool backendChosen_ = false;
  std::int64_t lastZoomTick_ = 0;
  std::int64_t lastFitTick_ = 0;
  bool zoomToSelectionPending_ = false;
  bool zoomToFitPending_ = false;
  // The fit asked for last, while no zoom of the user's has replaced it, and the body width and
  // timeline length it was last computed for.
  bool fitHolds_ = false;
  double fittedWidth_ = 0;
  double fittedDuration_ = 0;
  bool playing_ = false;
  bool scrubbing_ = false;
  bool autoScrolling_ = false;
  bool reachedEnd_ = false;
  double smoothedTime_ = 0;
  double lastTickTime_ = 0;
  PlayheadFollowConfiguration followConfiguration_;
  std::unique_ptr<PlayheadDriving> driver_;
  double nudgeInterval_ = 1;
  std::unordered_map<KeyShortcut, TimelineShortcut> reverseBindings_;
  QPointer<QQuickWindow> keyWindow_;
  DelayedPost zoomTick_;
  double zoomStartPPS_ = 0;
  double zoomTargetPPS_ = 0;
  double zoomFocalTime_ = 0;
  double zoomViewportX_ = 0;
  int zoomTicks_ = 0;
  double gutterWidth_ = TimelineHeaderMetrics::trackPanelDefaultWidth;
  double rulerHeight_ = TimelineHeaderMetrics::height;
  ResolvedWaveformBackend backend_ = ResolvedWaveformBackend::shapeLayers;
  std::vector<TrackMenuAction> menuActions_;
  bool dark_ = false;
  bool reduceMotion_ = false;
  double contentX_ = 0;
  double contentY_ = 0;

  std::optional<std::size_t> lastLanesSignature_;
  std::optional<std::size_t> lastGutterSignature_;
  std::optional<std::size_t> lastTrackListHeaderSignature_;
  int lanesRehosts_ = 0;
  int gutterRehosts_ = 0;
  struct RehostWindow {
    double start = 0;
    int count = 0;
    int lanes = 0;
    int gutter = 0;
    double total = 0;
    double max = 0;
  };
  RehostWindow rehostWindow_;
  // Restores the overlay's synchronous presentation after zoom, on the main loop's clock.
  DelayedPost presentationRestore_;

  EdgeAutoScroller edgeScroller_;
  RangeSelectionController rangeSelection_;
  std::shared_ptr<ClipRenderOverrideStore> clipOverrides_;
  RowVirtualizationWindow rowWindow_;
  RowVirtualizationWindow gutterRowWindow_;
  ColumnVirtualizationWindow columnWindow_;
  VirtualizationPlanner planner_;
  bool publishPending_ = false;
  // Both on the main loop's clock: the drag auto-scroll's 60 Hz tick and the held rows' quiet retry.
  DelayedPost dragScrollTick_;
  DelayedPost quietRowTick_;
  // The document width the lanes stand for (at least the body's width) and the range being dragged
  // out, if any.
  double documentWidth_ = 0;
  std::optional<TimeRange> previewRange_;
  std::optional<std::size_t> lastSnapshotSignature_;
  std::optional<std::size_t> lastFedLanesSignature_;
  WaveformOverlayItem* overlay_ = nullptr;
  std::unique_ptr<Glide> scrollGlide_;
  std::unique_ptr<Glide> playheadGlide_;
  std::unique_ptr<Glide> highlightGlide_;
  bool hadSelection_ = false;  // whether the engine's selection was set when last placed
  bool animatingSeek_ = false;
  bool animatingLoopBack_ = false;
  bool animatingPausedSeek_ = false;
  bool loopFired_ = false;

  GridlineItem* backdrop_ = nullptr;
  FocalPaneItem* body_ = nullptr;
  LanesItem* lanes_ = nullptr;
  QQuickItem* selection_ = nullptr;
  GridlineItem* frontGrid_ = nullptr;
  SyncedPaneItem* gutterPane_ = nullptr;
  GutterItem* gutter_ = nullptr;
  SyncedPaneItem* rulerPane_ = nullptr;
  TimeRulerItem* ruler_ = nullptr;
  TrackListHeaderItem* corner_ = nullptr;
  PlayheadClipItem* playheadClip_ = nullptr;
  PlayheadItem* playhead_ = nullptr;
};

}  // namespace orvin::editor
