/*
 * Builds the panel's font afresh at one fixed pixel size for each title and returns the fractional
 * advance that Qt's metrics report.
 */
#include "Orvin2PanelUI/Screens/Export/PrintsTable/ChipTextMeasure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"

namespace orvin2 {

double ChipTextMeasure::width(const std::string& title) {
  QFont font(QString::fromLatin1(PanelTheme::kFontFamily));
  font.setPixelSize(kSubheadlinePixelSize);
  return QFontMetricsF(font).horizontalAdvance(QString::fromStdString(title));
}

}  // namespace orvin2
