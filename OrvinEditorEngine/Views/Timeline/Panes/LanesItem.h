// LanesItem: the lanes pane's content: one lane per track, each one row high, as wide as the
// timeline; the selected tracks' tint and the drop highlight of a clip dragged across lanes are
// drawn by the item itself, and clip cards (TrackCard.qml) are its children, built only while
// their lane lies in the row window and their span meets the column window. Cards are kept by
// clip id and updated in place, so an update never rebuilds a card under the pointer; a card whose
// gesture still runs is kept even when it leaves the windows.
//
// Presses on empty lane space select and seek (LanesController); the host scrolls the item.
//
// The drop highlight fades in and out, and moves to a new target lane, over 0.15 s easing out (at
// once with reduce motion); the first target of a drag shows at once.
//
// Given a span, the item covers only that stretch of document x (the host's column window around
// the visible body): its x = 0 is document x `originX()`, and each card covers only its part
// inside the span. Without one it is as wide as the timeline.
//
// GUI thread only.
#pragma once

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <unordered_map>

#include "OrvinEditorEngine/Models/WaveformRenderingBackend.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/EdgeAutoScroller.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/RangeSelectionController.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationWindow.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/LanesController.h"

class QQmlComponent;

namespace orvin::editor {

class ClipCardItem;
class ClipRenderOverrideStore;
struct ClipPreview;

class LanesItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY appearanceChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY appearanceChanged)

 public:
  // Vertical padding of a card inside its lane, at the top and at the bottom.
  static constexpr double cardInset = 5.0;

  explicit LanesItem(QQuickItem* parent = nullptr);
  ~LanesItem() override;

  // The shared objects of one multitrack view; by default the item's own.
  void setShared(EdgeAutoScroller* edgeScroller, RangeSelectionController* rangeSelection);
  void setEngine(MultiTrackEngine* engine);
  // Replaces what the lanes show; sizes the item to the timeline width and all rows.
  void setInputs(LanesInputs inputs);
  void setWindows(RowVirtualizationWindow* rows, ColumnVirtualizationWindow* columns);
  void setWaveformBackend(ResolvedWaveformBackend backend);
  // Where every card publishes its live move and trim previews for the waveform overlay.
  void setClipOverrides(std::shared_ptr<ClipRenderOverrideStore> store);
  void setSpan(std::optional<PointRange> span);
  const std::optional<PointRange>& span() const { return span_; }
  // The document x of the item's left edge.
  double originX() const { return span_ ? span_->lower : 0; }

  LanesController& controller() { return *controller_; }
  bool dark() const { return dark_; }
  void setDark(bool dark);
  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduce);
  // The card of a clip, when it is built.
  ClipCardItem* card(const platform::Uuid& clipID) const;

  // The drop highlight as it is drawn now: the top of the lane it covers, its colour (with the
  // highlight's own opacity) and how far it has faded in (0 when it does not show).
  struct DropGlow {
    double y = 0;
    QColor color;
    double opacity = 0;
    bool operator==(const DropGlow&) const = default;
  };
  DropGlow drawnDropHighlight() const;

 signals:
  void appearanceChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void syncCards();
  ClipCardItem* makeCard();
  // `springs`: a new row position springs into place.
  void bindCard(ClipCardItem& card, const Track& track, std::int64_t lane, const TrackClip& clip, bool springs);
  bool materializes(std::int64_t lane, const TrackClip& clip) const;
  void applyGeometry();
  double spanRight() const;
  // Sets the drop highlight going to the clip drag's target lane, or fading out without one.
  void followDropHighlight();

  EdgeAutoScroller ownScroller_;
  RangeSelectionController ownRangeSelection_;
  std::unique_ptr<LanesController> controller_;
  EdgeAutoScroller* edgeScroller_ = &ownScroller_;
  RangeSelectionController* rangeSelection_ = &ownRangeSelection_;
  QPointer<RowVirtualizationWindow> rowWindow_;
  QPointer<ColumnVirtualizationWindow> columnWindow_;
  ResolvedWaveformBackend backend_ = ResolvedWaveformBackend::shapeLayers;
  std::shared_ptr<ClipRenderOverrideStore> clipOverrides_;
  std::unique_ptr<QQmlComponent> cardComponent_;
  std::unordered_map<platform::Uuid, QPointer<ClipCardItem>> cards_;
  bool dark_ = false;
  bool reduceMotion_ = false;
  bool reordered_ = false;
  std::optional<PointRange> span_;
  QPointF pressPosition_;
  bool pressed_ = false;
  // The drop highlight goes from `glowFrom_` to `glowTo_` as `glow_` runs from 0 to 1.
  DropGlow glowFrom_;
  DropGlow glowTo_;
  double glowProgress_ = 1;
  QVariantAnimation glow_;
  bool dragging_ = false;
};

}  // namespace orvin::editor
