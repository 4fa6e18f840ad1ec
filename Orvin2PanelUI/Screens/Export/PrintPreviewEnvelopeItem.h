// PrintPreviewEnvelopeItem: the preview bar's waveform, the print preview controller's envelope
// drawn as one vertical stroke per value, the played part (left of `progress`) in the accent colour
// and the rest in the secondary colour. Every column is at least one point tall, so silence draws
// a thin centre line; a value above 1 runs past the item and is clipped.
//
// PrintPreviewBarView.qml binds it to the list's controller and moves `progress` on every frame
// while the preview plays. GUI thread only.
#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class PrintPreviewController;

class PrintPreviewEnvelopeItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
  Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
  Q_PROPERTY(QColor playedColor MEMBER playedColor_ NOTIFY colorsChanged)
  Q_PROPERTY(QColor unplayedColor MEMBER unplayedColor_ NOTIFY colorsChanged)

 public:
  explicit PrintPreviewEnvelopeItem(QQuickItem* parent = nullptr);

  QObject* controller() const;
  void setController(QObject* controller);
  double progress() const { return progress_; }
  void setProgress(double progress);

  void paint(QPainter* painter) override;
  // Draws `envelope` into a `width` × `height` area at `progress` (what paint() does), for the
  // benchmark and tests.
  static void draw(QPainter& painter, const std::vector<float>& envelope, double width, double height, double progress,
                   const QColor& played, const QColor& unplayed);

 signals:
  void controllerChanged();
  void progressChanged();
  void colorsChanged();

 private:
  QPointer<PrintPreviewController> controller_;
  QMetaObject::Connection envelopeChanged_;
  double progress_ = 0;
  QColor playedColor_{255, 107, 61};
  QColor unplayedColor_{255, 255, 255, 153};
};

}  // namespace orvin2
