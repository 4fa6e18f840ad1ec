/*
 * Splits a time into digit lists that QML can read, and forwards the roll functions to
 * TimecodeLayerView, so the declarative readout and the layer-backed one follow a single spring.
 */
#include "OrvinEditorEngine/Views/Timecode/TimecodeViewDigits.h"

#include <QVariantList>

#include "OrvinEditorEngine/Models/TimecodeDigits.h"
#include "OrvinEditorEngine/Views/Timecode/TimecodeLayerView.h"

namespace orvin::editor {
namespace {

QVariantList digitList(const std::vector<int>& digits) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(digits.size()));
  for (const int digit : digits) list.append(digit);
  return list;
}

}  // namespace

QVariantMap TimecodeViewDigits::groups(double seconds, bool milliseconds) {
  const TimecodeFormat format = milliseconds ? TimecodeFormat::milliseconds : TimecodeFormat::centiseconds;
  // For 65.5 s in hundredths the groups are minutes [1], seconds [0, 5] and fraction [5, 0]; the
  // second argument of digits is the least number of digits, which keeps the padding zeros.
  const TimeCodeLayout layout = Timecode::components(seconds, format);
  return {{QStringLiteral("minutes"), digitList(TimecodeDigits::digits(layout.minutes, 1))},
          {QStringLiteral("seconds"), digitList(TimecodeDigits::digits(layout.seconds, 2))},
          {QStringLiteral("fraction"), digitList(TimecodeDigits::digits(layout.fraction, fractionDigits(format)))}};
}

double TimecodeViewDigits::rollRemaining(double seconds) { return TimecodeLayerView::springRemaining(seconds); }

double TimecodeViewDigits::rollSeconds() { return TimecodeLayerView::springSettlingSeconds(); }

}  // namespace orvin::editor
