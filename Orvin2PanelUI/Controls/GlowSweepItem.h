// GlowSweepItem: the painted glow and sweep that light up the edge of a rounded shape.
//
// As a sweep: a faint fixed border (`borderColor` at a third of its opacity) and a bright arc of
// `sweepSpan` degrees starting at `sweepOffset` + `phase` × 360 (angles clockwise from 3 o'clock),
// with a glow of `colors` along the inside of the edge, shown only near the arc. As a glow: one
// border layer per entry of the shortest of `lineWidths`, `blurs` and `animationDurations`, each
// drawn inside the edge in one conic gradient of `stops` ({"color", "position"} maps).
//
// A glow's new `stops` do not replace the old at once: each layer goes from the gradient it showed
// to the new one, easing in and out over its entry of `animationDurations`, as `blendTime` (seconds
// since the change, which the view runs from 0 to `blendDuration` on its animation clock) moves on;
// `blendStarted` asks the view to run it. With `changesAnimate` off (reduce motion), and for a first
// gradient, the new stops are there at once. A change during a blend starts from what each layer
// shows at that moment.
//
// Painted with QPainter, so it draws the same on the software backend; the blur is approximated by
// a soft band and a widened, fading stroke, and a layer's blend mixes the two gradients colour by
// colour. On a GPU scene graph its views draw it with shader effects instead (a layer's blend as
// the new gradient over the old at the layer's progress) and turn `painted` off, keeping this item
// as the holder of the values. Moving it (the phase, the blend's time) is its views' work. GUI
// thread.
#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class GlowSweepItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Mode mode MEMBER mode_ NOTIFY changed)
  Q_PROPERTY(bool capsule MEMBER capsule_ NOTIFY changed)
  Q_PROPERTY(qreal cornerRadius MEMBER cornerRadius_ NOTIFY changed)
  Q_PROPERTY(QColor borderColor MEMBER borderColor_ NOTIFY changed)
  Q_PROPERTY(QVariantList colors MEMBER colors_ NOTIFY changed)
  Q_PROPERTY(qreal blurRadius MEMBER blurRadius_ NOTIFY changed)
  Q_PROPERTY(qreal lineWidth MEMBER lineWidth_ NOTIFY changed)
  Q_PROPERTY(qreal sweepSpan MEMBER sweepSpan_ NOTIFY changed)
  Q_PROPERTY(qreal sweepOffset MEMBER sweepOffset_ NOTIFY changed)
  Q_PROPERTY(qreal phase MEMBER phase_ NOTIFY changed)
  Q_PROPERTY(QVariantList stops READ stops WRITE setStops NOTIFY changed)
  Q_PROPERTY(bool changesAnimate MEMBER changesAnimate_ NOTIFY changed)
  Q_PROPERTY(qreal blendTime READ blendTime WRITE setBlendTime NOTIFY blendChanged)
  Q_PROPERTY(qreal blendDuration READ blendDuration NOTIFY changed)
  // Per layer: the gradient it blends from, and how far it has gone (0 to 1) towards `stops`.
  Q_PROPERTY(QVariantList layerFromStops READ layerFromStops NOTIFY changed)
  Q_PROPERTY(QList<qreal> layerProgress READ layerProgress NOTIFY blendChanged)
  Q_PROPERTY(QList<qreal> lineWidths MEMBER lineWidths_ NOTIFY changed)
  Q_PROPERTY(QList<qreal> blurs MEMBER blurs_ NOTIFY changed)
  Q_PROPERTY(QList<qreal> animationDurations MEMBER animationDurations_ NOTIFY changed)
  Q_PROPERTY(int layerCount READ layerCount NOTIFY changed)
  Q_PROPERTY(bool painted MEMBER painted_ NOTIFY changed)

 public:
  enum class Mode { Sweep, Glow };
  Q_ENUM(Mode)

  explicit GlowSweepItem(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;
  // The glow's layers: the length of the shortest of its three lists.
  int layerCount() const;

  QVariantList stops() const { return stops_; }
  void setStops(const QVariantList& stops);
  qreal blendTime() const { return blendTime_; }
  void setBlendTime(qreal seconds);
  // The longest of the layers' durations, in seconds: when every layer has reached the new stops.
  qreal blendDuration() const;
  QVariantList layerFromStops() const;
  QList<qreal> layerProgress() const;
  // The stops layer `layer` shows now, from its blend's start to `stops` at its progress.
  QVariantList shownStops(int layer) const;

 signals:
  void changed();
  void blendChanged();
  // A new gradient is to be blended in: the view runs `blendTime` from 0 to `blendDuration`.
  void blendStarted();

 private:
  void paintSweep(QPainter& painter);
  void paintGlow(QPainter& painter);

  Mode mode_ = Mode::Sweep;
  bool painted_ = true;
  bool capsule_ = true;
  qreal cornerRadius_ = 0;
  QColor borderColor_ = Qt::white;
  QVariantList colors_;
  qreal blurRadius_ = 18;
  qreal lineWidth_ = 0.7;
  qreal sweepSpan_ = 130;
  qreal sweepOffset_ = 140;
  qreal phase_ = 0;
  QVariantList stops_;
  bool changesAnimate_ = true;
  // Per layer, the stops it started its blend from; empty: none, it shows `stops_`.
  QList<QVariantList> fromStops_;
  qreal blendTime_ = 0;
  QList<qreal> lineWidths_;
  QList<qreal> blurs_;
  QList<qreal> animationDurations_;
};

}  // namespace orvin2
