/*
 * Turns the plain colour values of the palettes, surfaces and packed words into the Qt types that
 * the views read. PanelColor values pass through qColor, alone or as list entries, while surface
 * greys go from a white level to a whole 8-bit level first. Apart from the reduce-motion flag
 * nothing is stored, so each getter builds its result anew.
 */
#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"

#include "Orvin2PanelUI/CoreExtensions/GlowPalettes.h"
#include "Orvin2PanelUI/CoreExtensions/PanelSurface.h"
#include "Orvin2PanelUI/CoreExtensions/ThemeColors.h"

#include <QVariantMap>

namespace orvin2 {

namespace {

QVariantList colorList(const GlowPalettes::Palette& palette) {
  QVariantList colors;
  for (const PanelColor& color : palette) colors.append(PanelTheme::qColor(color));
  return colors;
}

QVariantList stopList(const std::vector<GradientStop>& stops) {
  QVariantList list;
  for (const GradientStop& stop : stops) {
    // The keys are what the views look up, so renaming one here means renaming it in the QML as
    // well.
    list.append(QVariantMap{{"color", PanelTheme::qColor(stop.color)}, {"position", stop.location}});
  }
  return list;
}

// The level is rounded to an integer before the colour is made: 38.0 / 255.0 comes back as 38,
// giving QColor(38, 38, 38).
QColor wholeGrey(double whiteLevel) {
  const int level = wholeGreyLevel(whiteLevel);
  return QColor(level, level, level);
}

QColor surfaceGrey(PanelSurface surface, bool darkAppearance) {
  return wholeGrey(panelSurfaceWhiteLevel(surface, darkAppearance));
}

}  // namespace

QColor PanelTheme::qColor(const PanelColor& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                          static_cast<float>(color.blue), static_cast<float>(color.opacity));
}

QColor PanelTheme::accent() const { return qColor(ThemeColors::accent()); }

QVariantList PanelTheme::intelligenceColors() const { return colorList(GlowPalettes::intelligenceColors()); }

QVariantList PanelTheme::emberIntelligenceColors() const { return colorList(GlowPalettes::emberIntelligenceColors()); }

// Nothing is kept between calls, so a view that needs a steady gradient must hold on to the list
// it got.
QVariantList PanelTheme::intelligenceStyle() const { return stopList(GlowPalettes::intelligenceStyle()); }

QVariantList PanelTheme::emberIntelligenceStyle() const { return stopList(GlowPalettes::emberIntelligenceStyle()); }

void PanelTheme::setReduceMotion(bool reduceMotion) {
  // Setting the same value again emits nothing, which also stops a two-way binding from looping.
  if (reduceMotion_ == reduceMotion) return;
  reduceMotion_ = reduceMotion;
  emit reduceMotionChanged();
}

QString PanelTheme::fontFamily() const { return QString::fromLatin1(kFontFamily); }

QColor PanelTheme::screenSurface() const { return surfaceGrey(PanelSurface::screen, darkAppearance()); }

QColor PanelTheme::settingsSurface() const { return surfaceGrey(PanelSurface::settings, darkAppearance()); }

QColor PanelTheme::windowBackground() const { return wholeGrey(windowBackgroundWhiteLevel(darkAppearance())); }

// The dark appearance's label styles: primary text nearly white, secondary at 55 % and the tertiary
// fill at 18 % of it, over the surfaces above.
QColor PanelTheme::primaryText() const { return QColor::fromRgbF(0.95f, 0.95f, 0.96f); }
// The same colour as primaryText with alpha 0.55, so the surface behind shows through; a change to
// the primary components has to be repeated here and in tertiaryFill.
QColor PanelTheme::secondaryText() const { return QColor::fromRgbF(0.95f, 0.95f, 0.96f, 0.55f); }
QColor PanelTheme::tertiaryFill() const { return QColor::fromRgbF(0.95f, 0.95f, 0.96f, 0.18f); }
QColor PanelTheme::divider() const { return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.1f); }

// 0x80FF0000 becomes full red with an alpha of 128/255, about half.
QColor PanelTheme::colorFromARGB(quint32 word) const { return qColor(PanelColor::fromARGB(word)); }

}  // namespace orvin2
