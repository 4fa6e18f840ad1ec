// PanelTheme: the panel's colours for the views: the accent and the glow palettes as Qt colours,
// converted from their declared forms once (ThemeColors, GlowPalettes), and fresh glow gradients.
//
// One per panel view, handed to the views with the panel's other per-view objects. The styles
// are lists of {"color", "position"} maps, ready to become gradient stops. GUI thread.
#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>

namespace orvin2 {

struct PanelColor;

class PanelTheme : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QVariantList intelligenceColors READ intelligenceColors CONSTANT)
  Q_PROPERTY(QVariantList emberIntelligenceColors READ emberIntelligenceColors CONSTANT)

 public:
  explicit PanelTheme(QObject* parent = nullptr) : QObject(parent) {}

  static QColor qColor(const PanelColor& color);

  QColor accent() const;
  QVariantList intelligenceColors() const;
  QVariantList emberIntelligenceColors() const;

  // A new random arrangement on every call.
  Q_INVOKABLE QVariantList intelligenceStyle() const;
  Q_INVOKABLE QVariantList emberIntelligenceStyle() const;
  // The colour of a packed ARGB word (export categories, template folders, track colours).
  Q_INVOKABLE QColor colorFromARGB(quint32 word) const;
};

}  // namespace orvin2
