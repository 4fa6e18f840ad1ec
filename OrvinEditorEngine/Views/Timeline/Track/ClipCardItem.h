// ClipCardItem: one clip of a lane as the user sees and handles it. TrackCard.qml draws the card
// (rounded body, title, hairline, border, trim grips, lift) from this item's properties; the item
// turns mouse input into ClipCardController calls with the modifier flags held at that moment:
// a press on a selected card's outer 6 pt at either edge trims (after 1 pt of travel), any other
// press drives the body gesture. Hovering a trim handle shows the grips and the resize cursor; the
// cursor is set on the item, never pushed, so re-entering a handle during a drag cannot leave it
// stuck.
//
// The lane places the card at the committed clip start and sets its inputs and reports; x in the
// timeline space (`timelineSpace`, the lane content by default: its parent) plus the span's left
// edge is time × zoom. The item covers only the part of the card inside the lane's span, so no
// card is wider than the lanes, whatever the clip's length and the zoom; a cut edge has no trim
// handle.
//
// GUI thread only.
#pragma once

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "OrvinEditorEngine/Models/WaveformRenderMode.h"
#include "OrvinEditorEngine/Models/WaveformRenderingBackend.h"
#include "OrvinEditorEngine/Views/Timeline/Track/ClipCardController.h"

namespace orvin::editor {

class WaveformCanvasItem;

class ClipCardItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY cardChanged)
  Q_PROPERTY(double cardWidth READ cardWidth NOTIFY cardChanged)
  Q_PROPERTY(double offsetX READ offsetX NOTIFY cardChanged)
  Q_PROPERTY(double spanWidth READ spanWidth NOTIFY spanChanged)
  Q_PROPERTY(bool reordering READ reordering NOTIFY reorderingChanged)
  Q_PROPERTY(double offsetY READ offsetY NOTIFY cardChanged)
  Q_PROPERTY(bool lifted READ lifted NOTIFY cardChanged)
  Q_PROPERTY(bool selected READ selected NOTIFY cardChanged)
  Q_PROPERTY(bool trimExpanding READ trimExpanding NOTIFY cardChanged)
  Q_PROPERTY(bool paintsOwnFill READ paintsOwnFill NOTIFY cardChanged)
  Q_PROPERTY(double contentOpacity READ contentOpacity NOTIFY cardChanged)
  Q_PROPERTY(QColor inkColor READ inkColor NOTIFY cardChanged)
  Q_PROPERTY(QColor surfaceColor READ surfaceColor NOTIFY cardChanged)
  Q_PROPERTY(QColor hairlineColor READ hairlineColor NOTIFY cardChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY cardChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY cardChanged)

 public:
  // The handles' width, inside the card against each edge.
  static constexpr double trimHandleWidth = 6.0;

  explicit ClipCardItem(QQuickItem* parent = nullptr);
  ~ClipCardItem() override;

  // Binds the card to its engine and clip; later calls replace the inputs of the same gesture state.
  void setClip(MultiTrackEngine& engine, ClipCardController::Inputs inputs);
  void setCategoryRGB(std::uint32_t rgb);
  void setWaveformBackend(ResolvedWaveformBackend backend);
  void setTimelineSpace(QQuickItem* space) { timelineSpace_ = space; }
  // The committed start at document x `documentX` inside the span [spanLeft, spanRight] whose left
  // edge is x = 0 of the timeline space. Without a placement the item is the whole card.
  void setPlacement(double documentX, double spanLeft, double spanRight);
  void setSpan(double spanLeft, double spanRight);
  // The item's width: the card's part inside the span.
  double spanWidth() const;
  // The card's points cut off before the item's left edge.
  double leadingCut() const { return leadingCut_; }
  // The lane's and the override store's hooks; kept across setClip.
  void setReports(ClipCardReports reports);
  ClipCardController* controller() { return controller_.get(); }

  QString title() const;
  double cardWidth() const;
  double offsetX() const;
  double offsetY() const;
  bool lifted() const;
  bool selected() const;
  bool trimExpanding() const { return trimExpanding_; }
  bool paintsOwnFill() const;
  double contentOpacity() const;
  QColor inkColor() const;
  QColor surfaceColor() const;
  QColor hairlineColor() const;
  bool dark() const { return dark_; }
  void setDark(bool dark);
  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduce);
  void setWaveformStyle(WaveformRenderMode mode, float displayScale);
  // While set, a new row position springs into place (the track order changed); the lane moves
  // the card through its property so the view's spring sees it.
  bool reordering() const { return reordering_; }
  void setReordering(bool reordering);
  void moveToRow(double y);
  // The card has just been made: its view fades it in.
  void fadeIn() { emit materialized(); }
  // The card's clip has gone: its view fades it out, then reports fadedOut().
  void fadeOut() { emit leaving(); }
  // The card's own waveform, while it paints one.
  WaveformCanvasItem* waveform() const { return waveform_; }

 signals:
  void cardChanged();
  // A body or trim gesture has just ended (released or cancelled).
  void gestureFinished();
  void spanChanged();
  void reorderingChanged();
  void materialized();
  void leaving();
  void fadedOut();

 protected:
  void componentComplete() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;

 private:
  enum class Press { none, body, leadingTrim, trailingTrim };

  std::optional<bool> trimHandleAt(QPointF position) const;
  double timelineX(QPointF scenePosition) const;
  void setTrimExpanding(bool expanding);
  void cancelGesture();
  void syncWaveform();
  void place();

  struct Placement {
    double documentX = 0;
    double spanLeft = 0;
    double spanRight = 0;
  };
  std::optional<Placement> placement_;
  double leadingCut_ = 0;
  double placedWidth_ = 0;
  bool trailingCut_ = false;
  bool reordering_ = false;
  std::optional<double> rowTarget_;  // the last row position asked for; a spring may still run to it

  std::unique_ptr<ClipCardController> controller_;
  ClipCardReports reports_;
  std::uint32_t categoryRGB_ = 0x808080;
  ResolvedWaveformBackend backend_ = ResolvedWaveformBackend::shapeLayers;
  QPointer<QQuickItem> timelineSpace_;
  bool dark_ = false;
  bool reduceMotion_ = false;
  bool trimExpanding_ = false;
  Press press_ = Press::none;
  bool trimStarted_ = false;
  QPointF pressScene_;
  WaveformRenderMode renderMode_ = WaveformRenderMode::full;
  float displayScale_ = 1.0F;
  // The waveform band of TrackCard.qml, and the painted waveform in it.
  QPointer<QQuickItem> waveformArea_;
  WaveformCanvasItem* waveform_ = nullptr;
};

// Whether cards paint their own fill and waveform under the GPU overlay, for comparison: the
// environment's ORVINEDITOR_WAVEFORM_DEBUG_OVERLAY is "1". Read once per process.
bool waveformDebugOverlayEnabled();

}  // namespace orvin::editor
