#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"

#include "Orvin2PanelUI/CoreExtensions/GlowPalettes.h"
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
    list.append(QVariantMap{{"color", PanelTheme::qColor(stop.color)}, {"position", stop.location}});
  }
  return list;
}

}  // namespace

QColor PanelTheme::qColor(const PanelColor& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                          static_cast<float>(color.blue), static_cast<float>(color.opacity));
}

QColor PanelTheme::accent() const { return qColor(ThemeColors::accent()); }

QVariantList PanelTheme::intelligenceColors() const { return colorList(GlowPalettes::intelligenceColors()); }

QVariantList PanelTheme::emberIntelligenceColors() const { return colorList(GlowPalettes::emberIntelligenceColors()); }

QVariantList PanelTheme::intelligenceStyle() const { return stopList(GlowPalettes::intelligenceStyle()); }

QVariantList PanelTheme::emberIntelligenceStyle() const { return stopList(GlowPalettes::emberIntelligenceStyle()); }

QColor PanelTheme::colorFromARGB(quint32 word) const { return qColor(PanelColor::fromARGB(word)); }

}  // namespace orvin2
