/*
 * Drives the lens from display frames and publishes what the view needs to show it. advance()
 * feeds the inputs into the motion state, lets the host work out the transform, and then compares
 * a fresh record and that transform with the ones last published; signals go out just for what
 * differs. Changes of size, window or pixel ratio go around that comparison through draw(). An
 * input change raises live, and advance() lowers it again once nothing moves, so the caller has to
 * keep calling advance() while live holds.
 */
#include "Orvin2PanelUI/Onboarding/PresenterLensItem.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QVector4D>

#include <algorithm>
#include <array>
#include <cmath>

#include "Orvin2PanelUI/Onboarding/PresenterPanelRules.h"

namespace orvin2 {

namespace {

// Seconds the bob takes to swell in or fade out.
constexpr double kBobEase = 1.0;
// Differences below these show nowhere: a record's components, a transform's coefficients and its
// offset in points.
constexpr float kRecordTolerance = 1e-4F;
constexpr double kMatrixTolerance = 1e-5;
constexpr double kOffsetTolerance = 1e-3;

// A NaN component fails its comparison, so such records count as different.
bool near(const LensFloat4& a, const LensFloat4& b) {
  return std::abs(a.x - b.x) <= kRecordTolerance && std::abs(a.y - b.y) <= kRecordTolerance &&
         std::abs(a.z - b.z) <= kRecordTolerance && std::abs(a.w - b.w) <= kRecordTolerance;
}

// Whether the two records paint the same picture. A shell whose level the passes take as silent
// lies at rest whatever the aurora's phase, so the phase of a wholly silent lens shows nowhere.
bool samePicture(LensUniforms a, LensUniforms b) {
  // Both records are taken by value, so clearing the phase here leaves the caller's untouched.
  if (presenterlens::silent(a) && presenterlens::silent(b)) a.frame.z = b.frame.z = 0;
  const std::array<const LensFloat4*, 9> left{&a.frame, &a.levels, &a.aurora, &a.optics, &a.glass,
                                              &a.rim, &a.metrics, &a.shape, &a.containment};
  const std::array<const LensFloat4*, 9> right{&b.frame, &b.levels, &b.aurora, &b.optics, &b.glass,
                                               &b.rim, &b.metrics, &b.shape, &b.containment};
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (!near(*left[i], *right[i])) return false;
  }
  // The bands come from a fixed table, so they are compared exactly, without a tolerance.
  return a.bands == b.bands;
}

bool sameTransform(const PresenterLensTransform& a, const PresenterLensTransform& b) {
  return std::abs(a.m11 - b.m11) <= kMatrixTolerance && std::abs(a.m12 - b.m12) <= kMatrixTolerance &&
         std::abs(a.m21 - b.m21) <= kMatrixTolerance && std::abs(a.m22 - b.m22) <= kMatrixTolerance &&
         std::abs(a.dx - b.dx) <= kOffsetTolerance && std::abs(a.dy - b.dy) <= kOffsetTolerance;
}

}  // namespace

PresenterLensItem::PresenterLensItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  // Fills the record before the first frame, so uniforms is complete from the start; while the
  // item has no size, paint() draws nothing from it.
  draw();
  // Any new input may change the picture or start the lens moving: the next frame looks.
  connect(this, &PresenterLensItem::inputChanged, this, [this] { setLive(true); });
}

void PresenterLensItem::setLive(bool live) {
  if (live == live_) return;
  live_ = live;
  emit liveChanged();
}

void PresenterLensItem::setPainted(bool painted) {
  if (painted == painted_) return;
  painted_ = painted;
  emit paintedChanged();
  // Needed in both directions: once painting is off, paint() returns early and the old image gives
  // way to an empty one.
  update();
}

void PresenterLensItem::advance(double dt) {
  // The negated test also turns away NaN, and isfinite() turns away infinity; either would stay in
  // elapsed_ for good. A step of zero is accepted.
  if (!(dt >= 0) || !std::isfinite(dt)) return;
  elapsed_ += dt;
  motion_.velocity = {velocity_.x(), velocity_.y()};
  motion_.acceleration = {acceleration_.x(), acceleration_.y()};
  const OnboardingVoiceMeter meter{rms_, peak_, {low_, lowMid_, highMid_, high_}};
  motion_.follow(std::hypot(velocity_.x(), velocity_.y()), meter, dt);
  const auto& b = motion_.bands;
  // The same thresholds as in PresenterLensHost::render(); here they steer the bob and the live
  // flag, so the two places belong together.
  const bool active = std::hypot(motion_.velocity.dx, motion_.velocity.dy) > 4 ||
                      std::max({b.low, b.lowMid, b.highMid, b.high}) > 0.004;
  // A frame after a long pause (the first once the lens comes alive again) eases by a frame's worth.
  const double ease = std::min(dt, 1.0 / 30) / kBobEase;
  const double towards = active && !reduceMotion_ ? 1 : 0;
  // Moves in a straight line and stops exactly at 0 or 1. A step of 1/60 second adds 1/60, so a
  // full swell takes about 60 such frames, while a pause of half a second adds just 1/30. Reaching
  // exactly 0 is what lets live fall.
  bobLevel_ = towards > bobLevel_ ? std::min(towards, bobLevel_ + ease) : std::max(towards, bobLevel_ - ease);
  // Smooths the ends of the straight ramp: a level of 0.25 gives 0.156, 0.5 gives 0.5, and 0 and 1
  // stay as they are.
  const double swell = bobLevel_ * bobLevel_ * (3 - 2 * bobLevel_);
  const auto frame = host_.render(motion_, reduceMotion_, swell * presenterLensBob(elapsed_, reduceMotion_));
  // Drawn only when the picture changes; a still, silent lens keeps the picture it has.
  bool changed = false;
  // Compared with the record last published, not with the previous frame's, so changes too small
  // to show add up until they pass the tolerance.
  if (LensUniforms next = record(); !samePicture(next, uniforms_)) {
    uniforms_ = next;
    // update() is needed just for the item's own painting; a view with shader passes follows the
    // drawn() signal instead.
    if (painted_) update();
    ++drawCount_;
    emit drawn();
    changed = true;
  }
  if (!sameTransform(frame.transform, shown_)) {
    shown_ = frame.transform;
    emit lensMatrixChanged();
    changed = true;
  }
  // A frame that changed something asks for one more, so the lens goes to sleep after a frame in
  // which nothing differed.
  setLive(active || bobLevel_ > 0 || changed);
}

double PresenterLensItem::backingScale() const {
  return window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
}

LensUniforms PresenterLensItem::record() const {
  const double scale = backingScale();
  return presenterlens::uniforms(motion_.bands, motion_.flow, AuroraChoreography::keyLight(motion_.velocity),
                                 static_cast<float>(AuroraChoreography::absorption(darkAppearance_)), scale,
                                 static_cast<int>(std::lround(width() * scale)),
                                 static_cast<int>(std::lround(height() * scale)));
}

// Replaces the record without comparing it, raising the draw count or signalling, so the change
// handlers below emit drawn() themselves.
void PresenterLensItem::draw() {
  uniforms_ = record();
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
    // The keys run from band0Colour, band0Shape and band0Motion to those of band3; the shader
    // passes find their values by these names.
    const QString prefix = QStringLiteral("band%1").arg(i);
    map.insert(prefix + "Colour", v(band.colour));
    map.insert(prefix + "Shape", v(band.shape));
    map.insert(prefix + "Motion", v(band.motion));
  }
  return map;
}

QMatrix4x4 PresenterLensItem::lensMatrix() const {
  const PresenterLensTransform& t = shown_;
  // The offsets keep the centre in place: with a width of 100, m11 = 1.1 and m12 = 0, the x offset
  // is 50 - 55 = -5, so x = 50 maps to 55 - 5 = 50 before dx is added.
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
      // qRgba() packs the channels without multiplying, which fits the premultiplied format
      // because glass() returns colours already multiplied by alpha.
      line[x] = qRgba(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    }
  }
  return image;
}

void PresenterLensItem::paint(QPainter* painter) {
  if (!painted_ || uniforms_.frame.x < 1 || uniforms_.frame.y < 1) return;
  // The image is sized in device pixels and the rectangle in item units; drawing scales one onto
  // the other.
  painter->drawImage(boundingRect(), portImage(uniforms_));
}

void PresenterLensItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  // A pure move changes neither the pixel size nor the centre in item coordinates, so there is
  // nothing to redo.
  if (newGeometry.size() == oldGeometry.size()) return;
  draw();
  emit drawn();
  // The matrix turns about the item's centre, which moves with the size even though the transform
  // itself is the same.
  emit lensMatrixChanged();
}

void PresenterLensItem::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickPaintedItem::itemChange(change, value);
  if (change == ItemSceneChange) {
    const QQuickWindow* shown = value.window;
    // The window is null when the item leaves its scene, and the lens then counts as not shadable.
    const bool shadable = shown != nullptr && QSGRendererInterface::isApiRhiBased(shown->rendererInterface()->graphicsApi());
    if (shadable != shadable_) {
      shadable_ = shadable;
      emit shadableChanged();
    }
  }
  // Either change can bring another pixel ratio, and with it another pixel size for the same item
  // size.
  if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) {
    draw();
    emit drawn();
  }
}

}  // namespace orvin2
