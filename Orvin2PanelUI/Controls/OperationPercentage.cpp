#include "Orvin2PanelUI/Controls/OperationPercentage.h"

#include <cmath>

namespace orvin2 {

double OperationPercentage::clamped(double fraction) {
  // A value that is not a number shows as nothing done.
  if (!(fraction > 0)) return 0;
  return fraction > 1 ? 1 : fraction;
}

int OperationPercentage::of(double fraction) {
  return static_cast<int>(std::round(clamped(fraction) * 100));
}

std::string OperationPercentage::text(double fraction) { return std::to_string(of(fraction)) + "%"; }

std::string OperationPercentage::spoken(double fraction) {
  return std::to_string(of(fraction)) + " percent";
}

}  // namespace orvin2
