#include "Orvin2PanelUI/Controls/TintedSymbolItem.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQmlFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QSvgRenderer>

#include <array>
#include <cmath>

namespace orvin2 {
namespace {

// The colours the icon set draws its knockout marks in: the dark of the panel's background and white.
constexpr std::array<QLatin1StringView, 4> kKnockoutColours = {
    QLatin1StringView("#1f1f1f"), QLatin1StringView("#262626"), QLatin1StringView("#fff"),
    QLatin1StringView("#ffffff")};

bool isKnockout(const QString& colour) {
  for (QLatin1StringView knockout : kKnockoutColours) {
    if (colour.compare(knockout, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// A fill or stroke given as a hex colour: the attribute's name, then the colour.
const QRegularExpression& paintAttribute() {
  static const QRegularExpression pattern(QStringLiteral(R"re(\b(fill|stroke)="(#[0-9A-Fa-f]{3}|#[0-9A-Fa-f]{6})")re"));
  return pattern;
}

// `svg` with each hex fill and stroke replaced by what `paint` gives for its colour.
template <typename Paint>
QByteArray repainted(const QString& svg, Paint paint) {
  QString out;
  out.reserve(svg.size());
  qsizetype last = 0;
  for (const QRegularExpressionMatch& match : paintAttribute().globalMatch(svg)) {
    out += QStringView(svg).sliced(last, match.capturedStart() - last);
    out += match.captured(1) + QStringLiteral("=\"") + paint(match.captured(2)) + QLatin1Char('"');
    last = match.capturedEnd();
  }
  out += QStringView(svg).sliced(last);
  return out.toUtf8();
}

// Where a symbol of `viewBox` lies when fitted into `bounds`, centred, keeping its proportions.
QRectF fitted(const QRectF& viewBox, const QRectF& bounds) {
  if (viewBox.isEmpty()) return bounds;
  const qreal scale = std::min(bounds.width() / viewBox.width(), bounds.height() / viewBox.height());
  QRectF fit(0, 0, viewBox.width() * scale, viewBox.height() * scale);
  fit.moveCenter(bounds.center());
  return fit;
}

}  // namespace

TintedSymbolItem::TintedSymbolItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

TintedSymbolItem::Layers TintedSymbolItem::layers(const QByteArray& svg, const QColor& ink) {
  const QString text = QString::fromUtf8(svg);
  bool hasInk = false;
  bool hasKnockout = false;
  for (const QRegularExpressionMatch& match : paintAttribute().globalMatch(text)) {
    (isKnockout(match.captured(2)) ? hasKnockout : hasInk) = true;
  }
  // A drawing in a knockout colour alone is ink through and through.
  const bool knocksOut = hasInk && hasKnockout;
  const QString inkName = ink.name(QColor::HexRgb);
  const QString none = QStringLiteral("none");
  Layers result;
  result.ink = repainted(text, [&](const QString& colour) {
    return knocksOut && isKnockout(colour) ? none : inkName;
  });
  if (knocksOut) {
    result.knockout = repainted(text, [&](const QString& colour) {
      return isKnockout(colour) ? QStringLiteral("#000000") : none;
    });
  }
  return result;
}

TintedSymbolItem::~TintedSymbolItem() = default;

void TintedSymbolItem::setSource(const QUrl& source) {
  if (source_ == source) return;
  source_ = source;
  ink_.reset();
  knockout_.reset();
  shape_ = {};
  QByteArray svg;
  if (source_.isValid() && !source_.isEmpty()) {
    QFile file(QQmlFile::urlToLocalFileOrQrc(source_));
    if (file.open(QIODevice::ReadOnly)) svg = file.readAll();
  }
  if (!svg.isEmpty()) {
    // The shape only: the colour is filled in when it is painted.
    const Layers split = layers(svg, Qt::black);
    ink_ = std::make_unique<QSvgRenderer>(split.ink);
    if (!ink_->isValid()) ink_.reset();
    if (ink_ && !split.knockout.isEmpty()) knockout_ = std::make_unique<QSvgRenderer>(split.knockout);
  }
  update();
  emit sourceChanged();
}

void TintedSymbolItem::setColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  update();
  emit colorChanged();
}

const QImage& TintedSymbolItem::shape(QSize size) {
  if (shape_.size() == size) return shape_;
  shape_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
  shape_.fill(Qt::transparent);
  QPainter symbol(&shape_);
  symbol.setRenderHint(QPainter::Antialiasing, true);
  const QRectF place = fitted(ink_->viewBoxF(), QRectF(0, 0, size.width(), size.height()));
  ink_->render(&symbol, place);
  // Drawn apart, so that the knockout marks cut only the symbol.
  if (knockout_) {
    symbol.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    knockout_->render(&symbol, place);
  }
  return shape_;
}

void TintedSymbolItem::paint(QPainter* painter) {
  if (!ink_ || !color_.isValid() || width() <= 0 || height() <= 0) return;
  // At the device's resolution.
  const qreal ratio = painter->device()->devicePixelRatioF();
  QImage image = shape(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
  {
    QPainter fill(&image);
    fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
    fill.fillRect(image.rect(), QColor(color_.red(), color_.green(), color_.blue()));
  }
  painter->setOpacity(painter->opacity() * color_.alphaF());
  painter->drawImage(QRectF(0, 0, width(), height()), image);
}

}  // namespace orvin2
