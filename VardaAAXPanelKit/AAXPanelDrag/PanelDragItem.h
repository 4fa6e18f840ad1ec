// PanelDragItem: a Qt Quick item laid over a panel view that makes the view a drag source for one
// audio clip. A press followed by a move of at least 3 points (the straight-line distance from the
// press) starts one drag; a new press is needed for the next. When the drag starts the clip's file
// is checked (a refusal goes to the log as "drag refused for <name>: <reason>" and nothing starts),
// and the drag carries a PanelDragMimeData that asks `makePayload` for the host payload whenever the
// drop target reads it. The drag offers the copy action only.
//
// Without a clip or a payload maker no drag starts and nothing is logged. How a drag is started is
// a seam: by default a QDrag from this item, kept until the next drag replaces it so that its data
// can still be read after the drag began; tests observe the request instead.
//
// Main thread only.
#pragma once

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "VardaAAXPanelKit/AAXPanel/PanelDragClip.h"
#include "VardaAAXPanelKit/AAXPanelDrag/PanelDragMimeData.h"

class QDrag;

namespace varda::panelkit {

class PanelDragItem : public QQuickItem {
 public:
  // The distance, in points, a pressed pointer must move before a drag starts.
  static constexpr double kDragThreshold = 3.0;
  static constexpr const char* kRefusalPrefix = "drag refused for ";

  using Log = std::function<void(const std::string&)>;
  // Starts the drag of `data` from `item` with `image` under the pointer (a null image shows none).
  using DragStarter = std::function<void(PanelDragItem& item, std::unique_ptr<PanelDragMimeData> data,
                                         const QImage& image)>;

  explicit PanelDragItem(QQuickItem* parent = nullptr);
  ~PanelDragItem() override;

  void setClip(std::optional<PanelDragClip> clip) { clip_ = std::move(clip); }
  void setDragImage(QImage image) { dragImage_ = std::move(image); }
  const QImage& dragImage() const { return dragImage_; }
  void setMakePayload(PanelDragMimeData::MakePayload makePayload) { makePayload_ = std::move(makePayload); }
  void setLog(Log log) { log_ = std::move(log); }
  void setDragStarter(DragStarter starter);

  // The default starter: a QDrag of `data` from `item`, run with the copy action; the action the
  // drop target took (IgnoreAction when there was none).
  static Qt::DropAction startQDrag(PanelDragItem& item, std::unique_ptr<PanelDragMimeData> data, const QImage& image);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;

 private:
  void beginDrag();

  std::optional<PanelDragClip> clip_;
  QImage dragImage_;
  PanelDragMimeData::MakePayload makePayload_;
  Log log_;
  DragStarter starter_;
  std::optional<QPointF> pressOrigin_;
  QPointer<QDrag> drag_;  // the latest drag, kept so its data stays readable
};

}  // namespace varda::panelkit
