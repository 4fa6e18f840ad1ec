// TintedSymbolItem: one of the panel's SVG icons drawn in a single colour, the way a view colours a
// symbol (the accent on hover, a green check, a secondary grey). PanelIcon shows it when it is given
// a colour; without one the icon is a plain image in the colours of its own drawing.
//
// The icon set draws each symbol in an ink colour and may draw marks over the ink in a knockout
// colour (the dark check on a filled circle, the white arrow on a filled disc). Tinted, the ink takes
// `color` and the knockout marks are cut out of it, so the view's background shows through them.
// A symbol drawn only in a knockout colour (a white chevron) has that colour as its ink. The colour's
// alpha is the symbol's opacity. Painted, so it draws the same on the software backend. The drawing
// is read and parsed once per source into the symbol's shape at the size it shows; a new colour only
// fills that shape again. GUI thread.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSvgRenderer;

namespace orvin2 {

class TintedSymbolItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit TintedSymbolItem(QQuickItem* parent = nullptr);
  ~TintedSymbolItem() override;

  void paint(QPainter* painter) override;

  QUrl source() const { return source_; }
  void setSource(const QUrl& source);
  QColor color() const { return color_; }
  void setColor(const QColor& color);

  // The two drawings `svg` splits into for `ink` (an opaque colour): the ink in that colour with the
  // knockout marks left out, and the knockout marks alone (empty when the symbol has none).
  struct Layers {
    QByteArray ink;
    QByteArray knockout;
  };
  static Layers layers(const QByteArray& svg, const QColor& ink);

 signals:
  void sourceChanged();
  void colorChanged();

 private:
  // The symbol's shape (the ink less the knockout marks) as an opaque mask of `size` pixels,
  // rendered again only when the size or the source changes.
  const QImage& shape(QSize size);

  QUrl source_;
  QColor color_;
  // The source's two layers, parsed; null when it has no drawing (or no knockout marks).
  std::unique_ptr<QSvgRenderer> ink_;
  std::unique_ptr<QSvgRenderer> knockout_;
  QImage shape_;
};

}  // namespace orvin2
