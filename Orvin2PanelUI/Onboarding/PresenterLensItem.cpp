#include "Orvin2PanelUI/Onboarding/PresenterLensItem.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QVector4D>

#include <cmath>

#include "Orvin2PanelUI/Onboarding/PresenterPanelRules.h"

namespace orvin2 {

PresenterLensItem::PresenterLensItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  draw();
}

void PresenterLensItem::setPainted(bool painted) {
  if (painted == painted_) return;
  painted_ = painted;
  emit paintedChanged();
  update();
}

void PresenterLensItem::advance(double dt) {
  if (!(dt >= 0) || !std::isfinite(dt)) return;
  elapsed_ += dt;
  motion_.velocity = {velocity_.x(), velocity_.y()};
  motion_.acceleration = {acceleration_.x(), acceleration_.y()};
  const OnboardingVoiceMeter meter{rms_, peak_, {low_, lowMid_, highMid_, high_}};
  motion_.follow(std::hypot(velocity_.x(), velocity_.y()), meter, dt);
  const auto frame = host_.render(motion_, reduceMotion_, presenterLensBob(elapsed_, reduceMotion_));
  if (frame.draws) {
    draw();
    ++drawCount_;
    emit drawn();
  }
  if (frame.transformChanged) emit lensMatrixChanged();
}

double PresenterLensItem::backingScale() const {
  return window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
}

void PresenterLensItem::draw() {
  const double scale = backingScale();
  uniforms_ = presenterlens::uniforms(motion_.bands, motion_.flow, AuroraChoreography::keyLight(motion_.velocity),
                                      static_cast<float>(AuroraChoreography::absorption(darkAppearance_)), scale,
                                      static_cast<int>(std::lround(width() * scale)),
                                      static_cast<int>(std::lround(height() * scale)));
  if (painted_) update();
}

QVariantMap PresenterLensItem::uniforms() const {
  const auto v = [](const LensFloat4& f) { return QVariant::fromValue(QVector4D(f.x, f.y, f.z, f.w)); };
  const LensUniforms& u = uniforms_;
  QVariantMap map{{"frame", v(u.frame)},   {"levels", v(u.levels)}, {"aurora", v(u.aurora)},
                  {"optics", v(u.optics)}, {"glass", v(u.glass)},   {"rim", v(u.rim)},
                  {"metrics", v(u.metrics)}, {"shape", v(u.shape)}, {"containment", v(u.containment)}};
  for (int i = 0; i < 4; ++i) {
    const auto& band = u.bands[static_cast<std::size_t>(i)];
    const QString prefix = QStringLiteral("band%1").arg(i);
    map.insert(prefix + "Colour", v(band.colour));
    map.insert(prefix + "Shape", v(band.shape));
    map.insert(prefix + "Motion", v(band.motion));
  }
  return map;
}

QMatrix4x4 PresenterLensItem::lensMatrix() const {
  const PresenterLensTransform& t = host_.lastTransform();
  const double cx = width() / 2, cy = height() / 2;
  // Translate the centre to the origin, transform, move back (and by the transform's offset).
  const QMatrix4x4 about(static_cast<float>(t.m11), static_cast<float>(t.m12), 0,
                         static_cast<float>(cx - t.m11 * cx - t.m12 * cy + t.dx), static_cast<float>(t.m21),
                         static_cast<float>(t.m22), 0, static_cast<float>(cy - t.m21 * cx - t.m22 * cy + t.dy), 0, 0,
                         1, 0, 0, 0, 0, 1);
  return about;
}

QImage PresenterLensItem::portImage(const LensUniforms& u) {
  const LensImage lens = presenterlens::lensImage(u);
  QImage image(lens.width, lens.height, QImage::Format_ARGB32_Premultiplied);
  const auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255)); };
  for (int y = 0; y < lens.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < lens.width; ++x) {
      const LensColor& c = lens.at(x, y);
      line[x] = qRgba(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    }
  }
  return image;
}

void PresenterLensItem::paint(QPainter* painter) {
  if (!painted_ || uniforms_.frame.x < 1 || uniforms_.frame.y < 1) return;
  painter->drawImage(boundingRect(), portImage(uniforms_));
}

void PresenterLensItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() == oldGeometry.size()) return;
  draw();
  emit drawn();
  emit lensMatrixChanged();
}

void PresenterLensItem::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickPaintedItem::itemChange(change, value);
  if (change == ItemSceneChange) {
    const QQuickWindow* shown = value.window;
    const bool shadable = shown != nullptr && QSGRendererInterface::isApiRhiBased(shown->rendererInterface()->graphicsApi());
    if (shadable != shadable_) {
      shadable_ = shadable;
      emit shadableChanged();
    }
  }
  if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) {
    draw();
    emit drawn();
  }
}

}  // namespace orvin2
