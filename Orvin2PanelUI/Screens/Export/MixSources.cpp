/*
 * Matches mix sources to the session's routes by scrubbed name and keeps the default source usable
 * as sessions change. reconciledMixSource takes the state by value and returns the updated one, so
 * the caller must store the result; the applied fallback it records lets a later call restore the
 * original default.
 */
#include "Orvin2PanelUI/Screens/Export/MixSources.h"

#include <algorithm>
#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/RouteResolver.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/LocalizedOrder.h"

namespace orvin2 {

namespace {

// The marker is looked for in the raw route name, not the scrubbed one.
bool isActiveRoute(const RouteOutput& route) { return route.name.find(RouteResolver::kInactiveMarker) == std::string::npos; }

bool sameRoute(const std::optional<RouteOutput>& a, const RouteOutput& b) {
  return a && a->name == b.name && a->type == b.type;
}

}  // namespace

bool isMixSourceAvailable(const RouteOutput& source, const std::vector<RouteOutput>& routes) {
  const auto match = RouteResolver::matched(RouteOutput::scrubbedName(source.name), routes);
  return match && isActiveRoute(*match);
}

std::optional<RouteOutput> ownMixSource(const Print& print) {
  return print.routeOutput ? print.routeOutput : print.inheritedSource;
}

std::vector<RouteOutput> offerableRoutes(const std::vector<RouteOutput>& routes) {
  // Each route's scrubbed name is worked out once, not at every comparison of the sort.
  std::vector<std::pair<std::string, const RouteOutput*>> keyed;
  // The keyed entries point into `routes`, so no route is copied until the sorted result is built.
  // Routes with equal names keep their catalogue order.
  for (const auto& route : routes) {
    if (isActiveRoute(route)) keyed.emplace_back(RouteOutput::scrubbedName(route.name), &route);
  }
  const auto& order = platform::LocalizedOrder::shared();
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return order.less(a.first, b.first); });
  std::vector<RouteOutput> offered;
  offered.reserve(keyed.size());
  for (const auto& entry : keyed) offered.push_back(*entry.second);
  return offered;
}

bool isExplicitStoredRoute(const std::optional<RouteOutput>& route) {
  if (!route) return false;
  return !platform::CaseInsensitive::equal(RouteOutput::scrubbedName(route->name),
                                           RouteOutput::scrubbedName(RouteResolver::kMainOutputName));
}

MixSourceState reconciledMixSource(MixSourceState state, const std::vector<RouteOutput>& routes) {
  // An empty catalogue proves nothing about the source, so the state, including a recorded
  // fallback, stays as it is.
  if (routes.empty()) return state;
  // A user's choice is kept even when the session lacks it; only the fallback records are cleared,
  // so nothing is later undone over it.
  if (state.isUserChosen) {
    state.appliedFallback.reset();
    state.fallback.reset();
    return state;
  }
  // Undoing comes before the availability check. If "Bus 1" was replaced by the main output, "Bus
  // 1" is restored here and stays if this session has it; otherwise it is replaced again below,
  // with "Bus 1" still recorded as the origin. A source changed since then is left alone.
  if (state.appliedFallback && sameRoute(state.mixSource, state.appliedFallback->to)) {
    state.mixSource = state.appliedFallback->from;
    state.appliedFallback.reset();
    state.fallback.reset();
  }
  // A default taken from the catalogue is worked out afresh for each catalogue. If none is found
  // the source stays empty, so the next call tries again.
  if (!state.mixSource || state.isSessionDefault) {
    state.fallback.reset();
    state.appliedFallback.reset();
    state.mixSource = RouteResolver::defaultMixSource(routes);
    state.isSessionDefault = state.mixSource.has_value();
    if (!state.mixSource) {
      Log::general().notice("export mix source: no bus in I/O Setup is mapped to a real output \u2014 no default to show");
    }
    return state;
  }
  const RouteOutput current = *state.mixSource;
  if (isMixSourceAvailable(current, routes)) {
    state.fallback.reset();
    state.appliedFallback.reset();
    return state;
  }
  const auto currentName = RouteOutput::scrubbedName(current.name);
  if (auto main = RouteResolver::resolvedMainOutput(routes)) {
    const auto mainName = RouteOutput::scrubbedName(main->name);
    state.mixSource = main;
    state.appliedFallback = AppliedMixSourceFallback{current, *main};
    state.fallback = MixSourceFallback{currentName, mainName};
    Log::general().notice(
        "export mix source: default '{}' is not in this session \u2014 re-resolved to the session's main output '{}'",
        currentName, mainName);
  } else {
    // With no main output to fall back on, the absent default stays in place and no fallback is
    // recorded.
    state.fallback.reset();
    state.appliedFallback.reset();
    Log::general().notice(
        "export mix source: default '{}' absent and the session's catalogue has no output path \u2014 keeping it and "
        "warning the user",
        currentName);
  }
  return state;
}

}  // namespace orvin2
