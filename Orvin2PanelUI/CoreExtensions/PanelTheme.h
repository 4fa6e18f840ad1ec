// PanelTheme: the panel's colours for the views: the accent and the glow palettes as Qt colours,
// converted from their declared forms once (ThemeColors, GlowPalettes), and fresh glow gradients.
//
// It also carries the appearance settings the platform would provide, as our own settings with their
// defaults: the dark appearance (on), reduce motion (off), and the font every view draws text in
// (DejaVu Sans, so layouts measure the same on every machine), with the surface greys and the text
// styles of the appearance in force.
//
// One per panel view, handed to the views with the panel's other per-view objects. The styles
// are lists of {"color", "position"} maps, ready to become gradient stops. GUI thread.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace orvin2 {

struct PanelColor;

class PanelTheme : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QVariantList intelligenceColors READ intelligenceColors CONSTANT)
  Q_PROPERTY(QVariantList emberIntelligenceColors READ emberIntelligenceColors CONSTANT)
  Q_PROPERTY(bool darkAppearance READ darkAppearance CONSTANT)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  Q_PROPERTY(QColor screenSurface READ screenSurface CONSTANT)
  Q_PROPERTY(QColor settingsSurface READ settingsSurface CONSTANT)
  Q_PROPERTY(QColor windowBackground READ windowBackground CONSTANT)
  Q_PROPERTY(QColor primaryText READ primaryText CONSTANT)
  Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
  Q_PROPERTY(QColor tertiaryFill READ tertiaryFill CONSTANT)
  Q_PROPERTY(QColor divider READ divider CONSTANT)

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

  static constexpr const char* kFontFamily = "DejaVu Sans";

  bool darkAppearance() const { return true; }
  bool reduceMotion() const { return reduceMotion_; }
  // Emits reduceMotionChanged when the value changes.
  void setReduceMotion(bool reduceMotion);
  QString fontFamily() const;
  QColor screenSurface() const;
  QColor settingsSurface() const;
  QColor windowBackground() const;
  QColor primaryText() const;
  QColor secondaryText() const;
  QColor tertiaryFill() const;
  QColor divider() const;

 signals:
  void reduceMotionChanged();

 private:
  bool reduceMotion_ = false;
};

}  // namespace orvin2
