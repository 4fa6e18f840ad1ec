/*
 * Matches stored route names with offered routes and converts between stored strip-silence values
 * and what the editor shows. Route comparisons go through one key, the scrubbed name in lower
 * case, so the option list and the selected route agree on what counts as the same name. The
 * functions keep no state between calls.
 */
#include "Orvin2PanelUI/Screens/Settings/SettingsCategoryRows.h"

#include <algorithm>
#include <cmath>

#include "Platform/Text/CaseMapping.h"

namespace orvin2 {
namespace {

std::string routeKey(std::string_view name) {
  return platform::CaseMapping::lowercased(RouteOutput::scrubbedName(name));
}

}  // namespace

// The four-row minimum keeps a short table from shrinking: 2 rows give 4 × 36 + 40 = 184, and 10
// rows give 400.
double SettingsCategoryRows::tableHeight(std::size_t rowCount) {
  return static_cast<double>(std::max<std::size_t>(rowCount, 4)) * 36 + 40;
}

std::unordered_set<std::string> SettingsCategoryRows::knownRouteNames(const std::vector<RouteOutput>& options) {
  std::unordered_set<std::string> known;
  for (const RouteOutput& option : options) known.insert(routeKey(option.name));
  return known;
}

std::vector<RouteOutput> SettingsCategoryRows::effectiveOptions(std::string_view storedRoute,
                                                                const std::vector<RouteOutput>& options,
                                                                const std::unordered_set<std::string>& known) {
  std::vector<RouteOutput> result = options;
  // `known` must come from knownRouteNames() over the same options. A set built from an older list
  // could add a duplicate or leave the stored route out.
  if (!storedRoute.empty() && known.count(routeKey(storedRoute)) == 0) {
    result.push_back(RouteOutput{std::string(storedRoute), std::nullopt, std::nullopt});
  }
  return result;
}

std::optional<RouteOutput> SettingsCategoryRows::selectedRoute(std::string_view storedRoute,
                                                               const std::vector<RouteOutput>& options) {
  if (storedRoute.empty()) return std::nullopt;
  const std::string key = routeKey(storedRoute);
  for (const RouteOutput& option : options) {
    // Returns the option itself rather than the stored text, so the row gets the option's spelling
    // and its other fields. If two options share a key, the earlier one wins.
    if (routeKey(option.name) == key) return option;
  }
  return RouteOutput{std::string(storedRoute), std::nullopt, std::nullopt};
}

std::string SettingsCategoryRows::storedRoute(const std::optional<RouteOutput>& chosen) {
  return RouteOutput::scrubbedName(chosen ? std::string_view(chosen->name) : std::string_view());
}

std::set<std::string> SettingsCategoryRows::stripSilenceTargets(const std::string& rowId,
                                                                const std::set<std::string>& selection) {
  // With a and b selected, switching row a writes both, but switching row c writes only c and
  // leaves the selection's values alone.
  if (selection.size() > 1 && selection.count(rowId) != 0) return selection;
  return {rowId};
}

long long StripSilenceFields::shown(double value) {
  // Converting NaN or an infinity to an integer is undefined in C++, so these show as 0 before the
  // rounding below is reached.
  if (!std::isfinite(value)) return 0;
  return static_cast<long long>(std::round(value));
}

double StripSilenceFields::typed(long long value, double lo, double hi) {
  // Needs lo no greater than hi, as std::clamp requires. Typing -100 into a field ranging from -90
  // to -20 gives -90.
  return std::clamp(static_cast<double>(value), lo, hi);
}

std::string StripSilenceFields::applyLabel(std::size_t selectedCount) {
  if (selectedCount < 1) return "Apply to All";
  return "Apply to Selected (" + std::to_string(selectedCount) + ")";
}

std::string StripSilenceFields::applyHelp(std::size_t selectedCount) {
  if (selectedCount > 0) {
    return "Copies these four values onto the categories selected in the table. Their on/off switches aren’t touched.";
  }
  return "Copies these four values onto every category. Their on/off switches aren’t touched.";
}

}  // namespace orvin2
