/*
 * Overlays content with a drag item and keeps that item supplied with its size, payload maker, log
 * and image. Signals of the content drive the updates: size changes resize the item, and entering
 * a window reads the context again and tries the snapshot. The snapshot waits for a visible
 * window, then grabs asynchronously and passes the finished image to the item. The item is a child
 * of the content and the snapshot a child of the item, so they are destroyed together.
 */
#include "VardaAAXPanelKit/AAXPanelDrag/PanelDragModifier.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>
#include <utility>

#include "VardaAAXPanelKit/AAXPanelHost/PanelContext.h"

namespace varda::panelkit {

namespace {

// Above anything the content stacks itself.
constexpr qreal kDragItemZ = 1e9;

double SnapshotScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->devicePixelRatio() : 2.0;
}

// The content centred in a frame `width` points wide, at the content's height.
QImage FramedSnapshot(const QImage& content, double width, double scale) {
  // With width 200 and scale 2 the frame is 400 pixels wide, so content 300 pixels wide is drawn
  // at x = 50. Content wider than the frame gets a negative x and is cut equally on both sides.
  QImage framed(static_cast<int>(std::ceil(width * scale)), content.height(), QImage::Format_ARGB32_Premultiplied);
  framed.fill(Qt::transparent);
  QPainter painter(&framed);
  painter.drawImage(QPointF((framed.width() - content.width()) / 2.0, 0), content);
  painter.end();
  return framed;
}

// The one snapshot of a drag item's content, taken when the content first shows in a window.
class PanelDragSnapshot final : public QObject {
 public:
  PanelDragSnapshot(QQuickItem& content, PanelDragItem& item, std::optional<double> width)
      : QObject(&item), content_(&content), item_(&item), width_(width) {}

  void take() {
    if (taken_ || content_ == nullptr) return;
    QQuickWindow* window = content_->window();
    if (window == nullptr) return;
    if (!window->isVisible()) {
      QObject::connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible) take();
      }, Qt::SingleShotConnection);
      return;
    }
    // Set only once the window is visible, so waiting does not use up the single attempt; any
    // other pending call then returns at the top.
    taken_ = true;
    const double scale = SnapshotScale();
    const QSize size(static_cast<int>(std::ceil(content_->width() * scale)),
                     static_cast<int>(std::ceil(content_->height() * scale)));
    if (size.isEmpty()) return;
    grab_ = content_->grabToImage(size);
    if (grab_ == nullptr) return;
    QObject::connect(grab_.data(), &QQuickItemGrabResult::ready, this, [this, scale] {
      const QImage image = width_ ? FramedSnapshot(grab_->image(), *width_, scale) : grab_->image();
      if (item_ != nullptr) item_->setDragImage(image);
    });
  }

 private:
  QPointer<QQuickItem> content_;
  QPointer<PanelDragItem> item_;
  std::optional<double> width_;
  bool taken_ = false;
  // Kept until this snapshot goes: the result may not be freed while it reports.
  QSharedPointer<QQuickItemGrabResult> grab_;
};

// Replaces both callbacks at each call, so a maker or log set on the item by hand lasts only until
// the content next enters a window.
void AdoptViewContext(PanelDragItem& item, const QQuickItem& content) {
  const PanelContext context = PanelContextKey::of(content);
  item.setMakePayload(context.makeDragPayload);
  item.setLog(context.log);
}

}  // namespace

PanelDragItem* panelDrag(QQuickItem& content, PanelDragClip clip, std::optional<QImage> image,
                         std::optional<double> width) {
  auto* item = new PanelDragItem(&content);
  item->setZ(kDragItemZ);
  item->setSize(content.size());
  QObject::connect(&content, &QQuickItem::widthChanged, item, [item, &content] { item->setWidth(content.width()); });
  QObject::connect(&content, &QQuickItem::heightChanged, item, [item, &content] { item->setHeight(content.height()); });
  item->setClip(std::move(clip));
  AdoptViewContext(*item, content);

  PanelDragSnapshot* snapshot = nullptr;
  if (image) {
    item->setDragImage(std::move(*image));
  } else {
    snapshot = new PanelDragSnapshot(content, *item, width);
  }
  QObject::connect(&content, &QQuickItem::windowChanged, item, [item, &content, snapshot](QQuickWindow* window) {
    if (window == nullptr) return;
    AdoptViewContext(*item, content);
    if (snapshot != nullptr) snapshot->take();
  });
  // Covers content that already sits in a window, where no windowChanged signal is due.
  if (snapshot != nullptr) snapshot->take();
  return item;
}

}  // namespace varda::panelkit
