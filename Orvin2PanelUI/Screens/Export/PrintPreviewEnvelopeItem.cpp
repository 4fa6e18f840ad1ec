/*
 * Turns an envelope into two painter paths and strokes each once. The setters and signals only
 * schedule repaints; the drawing happens in paint(), which reads the controller's envelope afresh
 * each time, so no samples are held here. draw() keeps no state and takes all it needs as
 * arguments.
 */
#include "Orvin2PanelUI/Screens/Export/PrintPreviewEnvelopeItem.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "Orvin2PanelUI/Screens/Export/PrintPreviewController.h"

namespace orvin2 {

PrintPreviewEnvelopeItem::PrintPreviewEnvelopeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // The colour properties are MEMBER properties without a setter here, so this connection is what
  // repaints after a colour change.
  connect(this, &PrintPreviewEnvelopeItem::colorsChanged, this, [this] { update(); });
}

QObject* PrintPreviewEnvelopeItem::controller() const { return controller_; }

void PrintPreviewEnvelopeItem::setController(QObject* controller) {
  auto* preview = qobject_cast<PrintPreviewController*>(controller);
  if (preview == controller_) return;
  // The old controller's connection must go before the new one is stored, or its envelope changes
  // would go on repainting this item. An object of another type casts to null and so clears the
  // controller.
  disconnect(envelopeChanged_);
  controller_ = preview;
  if (preview) {
    envelopeChanged_ = connect(preview, &PrintPreviewController::envelopeChanged, this, [this] { update(); });
  }
  emit controllerChanged();
  update();
}

void PrintPreviewEnvelopeItem::setProgress(double progress) {
  if (progress == progress_) return;
  progress_ = progress;
  emit progressChanged();
  update();
}

void PrintPreviewEnvelopeItem::paint(QPainter* painter) {
  if (!controller_) return;
  draw(*painter, controller_->envelope(), width(), height(), progress_, playedColor_, unplayedColor_);
}

void PrintPreviewEnvelopeItem::draw(QPainter& painter, const std::vector<float>& envelope, double width,
                                    double height, double progress, const QColor& played, const QColor& unplayed) {
  const auto count = envelope.size();
  // Written as !(width > 0) so that a NaN width returns here too, before the divisions and paths.
  if (count == 0 || !(width > 0)) return;
  const double midY = height * 0.5;
  const double step = width / static_cast<double>(count);
  const double playedX = progress * width;
  const double usable = height - 2;
  QPainterPath playedPath;
  QPainterPath unplayedPath;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i) * step + step * 0.5;
    // The two points taken off the height leave a point free above and below a full-scale value.
    // With height 40, a value of 0.5 gives 0.5 * 38 = 19, drawn 9.5 either side of 20.
    const double half = std::max(static_cast<double>(envelope[i]) * usable, 1.0) * 0.5;
    // Strokes are judged by their centre: with width 100 and 50 values the centres are 1, 3, 5 and
    // so on, so at progress 0.5 the stroke at 49 is played and the one at 51 is not. At progress 0
    // none is played, as the first centre lies half a step in.
    QPainterPath& path = x <= playedX ? playedPath : unplayedPath;
    path.moveTo(x, midY - half);
    path.lineTo(x, midY + half);
  }
  const double lineWidth = std::max(step * 0.7, 1.0);
  QColor faded = unplayed;
  faded.setAlphaF(unplayed.alphaF() * 0.55);
  painter.setClipRect(QRectF(0, 0, width, height));
  // Flat caps keep each stroke at its computed height; square or round caps would add half the
  // line width at both ends.
  painter.strokePath(unplayedPath, QPen(faded, lineWidth, Qt::SolidLine, Qt::FlatCap));
  painter.strokePath(playedPath, QPen(played, lineWidth, Qt::SolidLine, Qt::FlatCap));
}

}  // namespace orvin2
