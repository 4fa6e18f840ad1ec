/*
 * Keeps a map of header items by track id in step with the inputs, the engine and the row window.
 * Changes to any of these end in syncHeaders, which builds or updates the headers that should be
 * shown, removes the idle rest and then gathers the control frames. Header drags run the other
 * way: a header's callback reaches the controller, whose change notification comes back to
 * updateDropTargets. That path touches only the marks and never runs a sync.
 */
#include "OrvinEditorEngine/Views/Timeline/Panes/GutterItem.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <cmath>
#include <unordered_set>

#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationWindow.h"
#include "OrvinEditorEngine/Views/Timeline/Track/TrackHeaderItem.h"

namespace orvin::editor {

GutterItem::GutterItem(QQuickItem* parent)
    : QQuickItem(parent), controller_(std::make_unique<GutterController>(ownScroller_)) {
  controller_->onReorderDragChanged = [this] { updateDropTargets(); };
}

GutterItem::~GutterItem() = default;

// Only the marks: this runs inside a header's own drag report, whose callbacks must stay in place.
void GutterItem::updateDropTargets() {
  for (std::size_t row = 0; row < inputs_.tracks.size(); ++row) {
    // Rows without a header are skipped; syncHeaders sets the mark when it builds one.
    if (TrackHeaderItem* header = this->header(inputs_.tracks[row].id)) {
      header->setDropTarget(controller_->isDropTarget(static_cast<std::int64_t>(row)));
    }
  }
}

void GutterItem::setEdgeScroller(EdgeAutoScroller* scroller) {
  // A controller holds its scroller by reference for life, so another scroller takes a new
  // controller, primed with the current row count and height. A drag in progress is not carried
  // over.
  auto replacement = std::make_unique<GutterController>(scroller ? *scroller : ownScroller_);
  replacement->onReorderDragChanged = [this] { updateDropTargets(); };
  replacement->setRowCount(static_cast<std::int64_t>(inputs_.tracks.size()));
  replacement->setRowHeight(inputs_.cardHeight);
  controller_ = std::move(replacement);
}

void GutterItem::setEngine(MultiTrackEngine* engine) {
  engine_ = engine;
  syncHeaders();
}

void GutterItem::setInputs(GutterInputs inputs, std::vector<TrackMenuAction> menuActions) {
  // This must be compared before inputs_ is overwritten. The flag covers only the sync below, so
  // one caused by scrolling or a new engine does not count as a reorder.
  reordered_ = inputs.orderVersion != inputs_.orderVersion;
  inputs_ = std::move(inputs);
  menuActions_ = std::move(menuActions);
  controller_->setRowCount(static_cast<std::int64_t>(inputs_.tracks.size()));
  controller_->setRowHeight(inputs_.cardHeight);
  const double height = static_cast<double>(inputs_.tracks.size()) * inputs_.cardHeight;
  // The height covers all tracks, with or without a header: 50 tracks of 96 give 4800, so
  // scrolling does not change it. A NaN, infinite or negative product gives 0.
  setHeight(std::isfinite(height) && height > 0 ? height : 0);
  syncHeaders();
  reordered_ = false;
}

void GutterItem::setRowWindow(RowVirtualizationWindow* window) {
  // Without this, the previous window would go on triggering syncs. The QPointer is already null
  // if that window was destroyed.
  if (rowWindow_) disconnect(rowWindow_, nullptr, this, nullptr);
  rowWindow_ = window;
  if (window) connect(window, &RowVirtualizationWindow::visibleRowsChanged, this, &GutterItem::syncHeaders);
  syncHeaders();
}

void GutterItem::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  // Headers built later take dark_ in syncHeaders.
  for (auto& [id, header] : headers_) {
    if (header) header->setDark(dark);
  }
  emit appearanceChanged();
}

TrackHeaderItem* GutterItem::header(const platform::Uuid& trackID) const {
  const auto found = headers_.find(trackID);
  return found == headers_.end() ? nullptr : found->second.data();
}

void GutterItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) {
    for (auto& [id, header] : headers_) {
      if (header) header->setWidth(newGeometry.width());
    }
  }
  // A scroll moves the gutter under its pane, and every header with it.
  if (newGeometry.topLeft() != oldGeometry.topLeft()) controlFramesMoved();
}

void GutterItem::controlFramesMoved() {
  for (auto& [id, header] : headers_) {
    if (header && header->reportsControlFrames()) header->controlFramesMoved();
  }
}

// In row order, a later header's entry winning; a header no longer shown reports nothing.
void GutterItem::collectControlFrames() {
  QVariantMap frames;
  for (const Track& track : inputs_.tracks) {
    const TrackHeaderItem* header = this->header(track.id);
    if (header == nullptr || header->parentItem() == nullptr) continue;
    const QVariantMap& reported = header->controlFrames();
    for (auto it = reported.begin(); it != reported.end(); ++it) frames.insert(it.key(), it.value());
  }
  // Every sync and every header report ends here, often with the same frames; the comparison keeps
  // those from notifying.
  if (frames == controlFrames_) return;
  controlFrames_ = std::move(frames);
  emit controlFramesChanged();
}

TrackHeaderItem* GutterItem::makeHeader() {
  if (!headerComponent_) {
    QQmlEngine* engine = qmlEngine(this);
    // Nothing is cached on this path, so the next sync tries again once the item has a QML engine.
    if (engine == nullptr) return nullptr;
    headerComponent_ = std::make_unique<QQmlComponent>(engine);
    headerComponent_->setData("import OrvinEditor.Timeline\nTrackHeader {}", QUrl());
  }
  QObject* made = headerComponent_->create(qmlContext(this));
  auto* header = qobject_cast<TrackHeaderItem*>(made);
  if (header == nullptr) {
    // The object may be null after a failed creation, which delete accepts, or of another type,
    // which would otherwise leak.
    delete made;
    return nullptr;
  }
  // The QObject parent owns the header and destroys it with the gutter. The visual parent puts it
  // on screen, and collectControlFrames ignores a header without one.
  header->setParent(this);
  header->setParentItem(this);
  connect(header, &TrackHeaderItem::controlFramesChanged, this, &GutterItem::collectControlFrames);
  return header;
}

void GutterItem::syncHeaders() {
  std::unordered_set<platform::Uuid> shown;
  // Without an engine or a window, shown stays empty and the loop below removes every header that
  // is not busy.
  if (engine_ != nullptr && rowWindow_) {
    for (std::size_t row = 0; row < inputs_.tracks.size(); ++row) {
      const Track& track = inputs_.tracks[row];
      const auto index = static_cast<std::int64_t>(row);
      // This inserts an empty slot even for a row outside the window; the loop below erases such
      // slots again because their ids are not in shown.
      auto& slot = headers_[track.id];
      if (!rowWindow_->materializes(index) && !(slot && slot->isBusy())) continue;
      const bool made = !slot;
      if (made) slot = makeHeader();
      if (!slot) continue;
      TrackHeaderController::Inputs in{track,
                                       inputs_.selectedTrackIDs.contains(track.id),
                                       inputs_.mutedTrackIDs.contains(track.id),
                                       inputs_.soloedTrackIDs.contains(track.id),
                                       inputs_.faderLevel(track.id),
                                       inputs_.cardHeight,
                                       GutterInputs::channelCount(track),
                                       inputs_.trackCategories,
                                       menuActions_,
                                       track.index == 0};
      slot->setTrack(*engine_, std::move(in));
      slot->setDropTarget(controller_->isDropTarget(index));
      slot->setDark(dark_);
      // A header built in this sync had no earlier row here, so it is not treated as reordered.
      slot->setReordering(reordered_ && !made);
      slot->moveToRow(static_cast<double>(row) * inputs_.cardHeight);
      if (made && backend_ == ResolvedWaveformBackend::shapeLayers) slot->fadeIn();
      slot->setSize({width(), inputs_.cardHeight});
      auto* header = slot.data();
      GutterController* gutter = controller_.get();
      // The callback captures the row index, so it is replaced at each sync; otherwise a header
      // whose track changed rows would report its old row.
      header->controller()->onReorderChanged = [gutter, index](double dy) { gutter->reorderChanged(index, dy); };
      header->controller()->onReorderEnded = [gutter] { gutter->reorderEnded(); };
      shown.insert(track.id);
    }
  }
  for (auto it = headers_.begin(); it != headers_.end();) {
    TrackHeaderItem* header = it->second.data();
    if (shown.contains(it->first)) {
      ++it;
      continue;
    }
    // This also holds for a track that has left the inputs: its busy header stays until a later
    // sync finds it idle.
    if (header && header->isBusy()) {
      ++it;
      continue;
    }
    if (header) {
      // Clearing the visual parent takes the header off screen at once, while deleteLater leaves
      // the object alive until control returns to the event loop, in case one of its own calls is
      // still running.
      header->setParentItem(nullptr);
      header->deleteLater();
    }
    it = headers_.erase(it);
  }
  // This comes after the removals so that the frames of dropped headers leave the published map.
  collectControlFrames();
}

}  // namespace orvin::editor
