/*
 * Maps grid cases to intervals through one switch, which labels and the reverse lookup also use,
 * so a new case needs a value there and an entry in allCases.
 */
#include "OrvinEditorEngine/Models/SecondsGrid.h"

#include <cmath>

#include "Platform/Coding/NumberText.h"

namespace orvin::editor::SecondsGrids {

double seconds(SecondsGrid grid) {
  switch (grid) {
    case SecondsGrid::off:
      return 0;
    case SecondsGrid::tenth:
      return 0.1;
    case SecondsGrid::quarter:
      return 0.25;
    case SecondsGrid::half:
      return 0.5;
    case SecondsGrid::one:
      return 1;
    case SecondsGrid::two:
      return 2;
    case SecondsGrid::five:
      return 5;
    case SecondsGrid::ten:
      return 10;
    case SecondsGrid::thirty:
      return 30;
  }
  return 0;
}

std::string label(SecondsGrid grid) { return label(seconds(grid)); }

std::string label(double value) {
  // The negated test sends NaN to "Off" as well as 0 and negative values.
  if (!(value > 0)) return "Off";
  // "%g" without its dependence on the locale: whole seconds without a fraction ("1 s"), others as
  // their shortest decimal ("0.25 s").
  if (value == std::floor(value) && value < 1e15) return std::to_string(static_cast<long long>(value)) + " s";
  // Also reached by whole values from 1e15 up, which are kept away from the cast to long long.
  return platform::NumberText::shortest(value) + " s";
}

std::optional<SecondsGrid> fromRawValue(double value) {
  for (const SecondsGrid grid : allCases) {
    // The match is exact: 0.25 finds quarter, while 0.3 finds nothing and makes grid() return the
    // default.
    if (seconds(grid) == value) return grid;
  }
  return std::nullopt;
}

SecondsGrid grid(double value) { return fromRawValue(value).value_or(defaultGrid); }

}  // namespace orvin::editor::SecondsGrids
