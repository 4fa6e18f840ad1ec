// OperationPercentage: the one rounding behind a running operation's visible percentage, its spoken
// percentage and its progress bar's spoken value: the fraction clamped to 0...1, times 100, rounded
// half away from zero (0.125 shows 13; 0.995 already shows 100). Pure; any thread.
#pragma once

#include <string>

namespace orvin2 {

struct OperationPercentage {
  // The fraction clamped to 0...1 (what the bar fills).
  static double clamped(double fraction);
  static int of(double fraction);
  static std::string text(double fraction);    // "13%"
  static std::string spoken(double fraction);  // "13 percent"
};

}  // namespace orvin2
