// PresenterLensItem: the presenter's lens as a Qt Quick item, a square of glass whose aurora moves
// with the narration.
//
// The item owns the lens's motion state: the presenter sets the narration's meter (rms, peak and
// the four bands) and the motion of whatever carries the lens (velocity and acceleration), and
// calls advance() once per display frame while `live` holds. Each frame turns the aurora and moves
// its bands toward the meter's, and works out the motion transform (stretch along the travel, lean,
// a slow bob) that `lensMatrix` carries. A frame draws only when the picture changes: it then
// publishes the two passes' record in `uniforms` (one entry per shader uniform, named as the
// shaders name them) for the view's shader passes. With `painted` set (the software scene graph,
// or a shader that did not load) the item paints both passes itself with their C++ form.
//
// A zero meter shows the idle lens, whose picture does not change as its aurora turns (its shells
// lie at rest). The bob swells in while the lens moves or hears the voice and fades out once it is
// still and silent again; the lens then holds still and `live` falls, so the view asks for no more
// frames until an input changes. GUI thread.
#pragma once

#include <QImage>
#include <QMatrix4x4>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "Orvin2PanelUI/Onboarding/PresenterLensHost.h"
#include "Orvin2PanelUI/Onboarding/PresenterLensShading.h"

namespace orvin2 {

class PresenterLensItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double rms MEMBER rms_ NOTIFY inputChanged)
  Q_PROPERTY(double peak MEMBER peak_ NOTIFY inputChanged)
  Q_PROPERTY(double low MEMBER low_ NOTIFY inputChanged)
  Q_PROPERTY(double lowMid MEMBER lowMid_ NOTIFY inputChanged)
  Q_PROPERTY(double highMid MEMBER highMid_ NOTIFY inputChanged)
  Q_PROPERTY(double high MEMBER high_ NOTIFY inputChanged)
  // Points per second and per second squared, y down.
  Q_PROPERTY(QPointF velocity MEMBER velocity_ NOTIFY inputChanged)
  Q_PROPERTY(QPointF acceleration MEMBER acceleration_ NOTIFY inputChanged)
  Q_PROPERTY(bool reduceMotion MEMBER reduceMotion_ NOTIFY inputChanged)
  // The dark appearance darkens the rim's unlit side.
  Q_PROPERTY(bool darkAppearance MEMBER darkAppearance_ NOTIFY inputChanged)
  Q_PROPERTY(bool painted READ painted WRITE setPainted NOTIFY paintedChanged)
  // Whether the item's window draws with a GPU scene graph, where shader passes run.
  Q_PROPERTY(bool shadable READ shadable NOTIFY shadableChanged)
  Q_PROPERTY(QVariantMap uniforms READ uniforms NOTIFY drawn)
  // The motion transform about the item's centre, in its coordinates.
  Q_PROPERTY(QMatrix4x4 lensMatrix READ lensMatrix NOTIFY lensMatrixChanged)
  // Frames drawn so far.
  Q_PROPERTY(int drawCount READ drawCount NOTIFY drawn)
  // Whether the lens wants display frames: it moves, hears the voice, bobs or an input changed
  // since the last frame.
  Q_PROPERTY(bool live READ live NOTIFY liveChanged)

 public:
  explicit PresenterLensItem(QQuickItem* parent = nullptr);

  // One display frame of `dt` seconds.
  Q_INVOKABLE void advance(double dt);

  bool painted() const { return painted_; }
  void setPainted(bool painted);
  bool shadable() const { return shadable_; }
  QVariantMap uniforms() const;
  QMatrix4x4 lensMatrix() const;
  int drawCount() const { return drawCount_; }
  bool live() const { return live_; }
  const LensUniforms& lensUniforms() const { return uniforms_; }
  const PresenterMotion& motion() const { return motion_; }

  void paint(QPainter* painter) override;
  // The two passes of `u` as the port paints them, premultiplied.
  static QImage portImage(const LensUniforms& u);

 signals:
  void inputChanged();
  void paintedChanged();
  void shadableChanged();
  void drawn();
  void lensMatrixChanged();
  void liveChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  // Fills the record from the motion state at the item's pixel size, and repaints when painted.
  void draw();
  // The record of the motion state at the item's pixel size.
  LensUniforms record() const;
  double backingScale() const;
  void setLive(bool live);

  double rms_ = 0;
  double peak_ = 0;
  double low_ = 0;
  double lowMid_ = 0;
  double highMid_ = 0;
  double high_ = 0;
  QPointF velocity_;
  QPointF acceleration_;
  bool reduceMotion_ = false;
  bool darkAppearance_ = false;
  bool painted_ = false;
  bool shadable_ = false;

  PresenterMotion motion_;
  PresenterLensHost host_;
  LensUniforms uniforms_;
  // Seconds advanced, for the bob.
  double elapsed_ = 0;
  // How far the bob has swelled in, 0 to 1.
  double bobLevel_ = 0;
  // The transform `lensMatrix` shows.
  PresenterLensTransform shown_;
  int drawCount_ = 0;
  bool live_ = true;
};

}  // namespace orvin2
