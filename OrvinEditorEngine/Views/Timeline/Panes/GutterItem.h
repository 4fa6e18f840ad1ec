// GutterItem: the header pane's content: one TrackHeader.qml per track, each one row high and
// lined up with its lane, built only while its row lies in the gutter's row window (rows outside
// take their height and no clicks). Headers are kept by track id and updated in place; a header
// with a drag, a rename or a typed level in progress is kept even outside the window. The item
// relays reorder drags to GutterController, which marks the drop target row.
//
// The first track's header (index 0) reports its controls' frames for the guided tour; the gutter
// publishes what its headers report as one map (`controlFrames`) and, when it scrolls, has them
// measured again.
//
// GUI thread only.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <unordered_map>

#include "OrvinEditorEngine/Models/WaveformRenderingBackend.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/EdgeAutoScroller.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/GutterController.h"
#include "OrvinEditorEngine/Views/Timeline/Track/TrackMenuAction.h"

class QQmlComponent;

namespace orvin::editor {

class MultiTrackEngine;
class RowVirtualizationWindow;
class TrackHeaderItem;

class GutterItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY appearanceChanged)

 public:
  explicit GutterItem(QQuickItem* parent = nullptr);
  ~GutterItem() override;

  void setEdgeScroller(EdgeAutoScroller* scroller);
  void setEngine(MultiTrackEngine* engine);
  void setInputs(GutterInputs inputs, std::vector<TrackMenuAction> menuActions);
  void setRowWindow(RowVirtualizationWindow* window);

  GutterController& controller() { return *controller_; }
  TrackHeaderItem* header(const platform::Uuid& trackID) const;
  bool dark() const { return dark_; }
  void setDark(bool dark);
  // Headers fade in as they come into the row window only with the painted backend.
  void setWaveformBackend(ResolvedWaveformBackend backend) { backend_ = backend; }
  // The control frames the headers report (name to rect, window coordinates).
  const QVariantMap& controlFrames() const { return controlFrames_; }
  // The gutter moved on screen with its ancestors: the reporting header measures again.
  void controlFramesMoved();

 signals:
  void appearanceChanged();
  void controlFramesChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void syncHeaders();
  void updateDropTargets();
  TrackHeaderItem* makeHeader();
  void collectControlFrames();

  EdgeAutoScroller ownScroller_;
  std::unique_ptr<GutterController> controller_;
  MultiTrackEngine* engine_ = nullptr;
  GutterInputs inputs_;
  std::vector<TrackMenuAction> menuActions_;
  QPointer<RowVirtualizationWindow> rowWindow_;
  std::unique_ptr<QQmlComponent> headerComponent_;
  std::unordered_map<platform::Uuid, QPointer<TrackHeaderItem>> headers_;
  QVariantMap controlFrames_;
  bool dark_ = false;
  bool reordered_ = false;
  ResolvedWaveformBackend backend_ = ResolvedWaveformBackend::shapeLayers;
};

}  // namespace orvin::editor
