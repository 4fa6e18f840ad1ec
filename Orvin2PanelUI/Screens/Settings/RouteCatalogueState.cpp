/*
 * Decides which routes the settings offer and which read result may replace them, using a
 * generation counter instead of locks or threads. refresh() either settles the state at once or
 * hands out a ticket, which finishRead() later checks against the counter. The routes kept by
 * either path feed a cached destination list, and the resulting state selects the caption text.
 */
#include "Orvin2PanelUI/Screens/Settings/RouteCatalogueState.h"

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"

namespace orvin2 {
namespace {

std::vector<std::string> scrubbedNames(const std::vector<RouteOutput>& routes) {
  std::vector<std::string> names;
  names.reserve(routes.size());
  for (const RouteOutput& route : routes) names.push_back(RouteOutput::scrubbedName(route.name));
  return names;
}

// The template count is tested first, so it wins when both counts are set. With 0 template routes
// and 2 preset routes, the prefix is followed by the sentence about the routes the categories
// name.
std::string fallbackMessage(std::string_view prefix, std::size_t presetRouteCount, std::size_t templateRouteCount) {
  std::string text(prefix);
  if (templateRouteCount >= 1) return text + " — " + std::to_string(templateRouteCount) + " destinations from the loaded template.";
  if (presetRouteCount >= 1) return text + " — only the routes your categories name are offered.";
  return text + " — open a session or load a template to get destinations.";
}

}  // namespace

std::optional<RouteCatalogueState::ReadTicket> RouteCatalogueState::refresh(
    const std::vector<RouteOutput>& templateRoutes, bool sessionOpen) {
  if (suspended_) return std::nullopt;
  // Advanced before the source is chosen, so a read in flight goes stale even when the template or
  // the lack of a session settles this refresh without a new ticket.
  ++generation_;
  if (!templateRoutes.empty()) {
    routes_ = templateRoutes;
    state_ = {State::Kind::usingTemplate, templateRoutes.size()};
    return std::nullopt;
  }
  if (!sessionOpen) {
    routes_.clear();
    state_ = {State::Kind::noSession, 0};
    return std::nullopt;
  }
  state_ = {State::Kind::reading, 0};
  return ReadTicket{generation_};
}

bool RouteCatalogueState::finishRead(ReadTicket ticket, const RouteDiscoveryReading<std::vector<RouteOutput>>& reading) {
  if (ticket.generation != generation_) return false;
  routes_ = reading.value;
  // Found routes count before completeness: 12 routes from a partly failed reading are still live
  // with count 12. Completeness only decides what an empty list means.
  if (!routes_.empty()) {
    state_ = {State::Kind::live, routes_.size()};
  } else if (!reading.isComplete()) {
    state_ = {State::Kind::unreadable, 0};
  } else {
    state_ = {State::Kind::sessionWithoutRoutes, 0};
  }
  return true;
}

void RouteCatalogueState::suspend() {
  suspended_ = true;
  // Advancing the counter without issuing a ticket leaves no outstanding ticket that matches, so a
  // read finishing during or after the suspension cannot publish.
  ++generation_;
}

bool RouteCatalogueState::noteSessionPath(const std::optional<std::string>& path) {
  // An absent path compares as a value too, so closing a session counts as a change, while a
  // repeated publication of the same path does not.
  if (path == sessionPath_) return false;
  sessionPath_ = path;
  return true;
}

const std::vector<RouteOutput>& RouteCatalogueState::destinationOptions(
    const std::vector<ImportCategoryDefault>& categories, const std::vector<RouteOutput>& templateRoutes) {
  OptionKey key{scrubbedNames(routes_), {}, scrubbedNames(templateRoutes)};
  key.custom.reserve(categories.size());
  for (const ImportCategoryDefault& category : categories) key.custom.push_back(category.route);
  if (cachedKey_ && *cachedKey_ == key) return cachedOptions_;
  // The key is stored together with the list it describes. The returned reference points into this
  // cache, so a later call with other names replaces its contents.
  cachedKey_ = std::move(key);
  cachedOptions_ = ImportDefaults::routingDestinationOptions(categories, routes_, templateRoutes);
  return cachedOptions_;
}

RouteSourceCaptionText routeSourceCaption(const RouteCatalogueState::State& state, std::size_t presetRouteCount,
                                          std::size_t templateRouteCount) {
  using Kind = RouteCatalogueState::State::Kind;
  switch (state.kind) {
    case Kind::live:
      return {std::to_string(state.count) + " destinations from the open session.", "checkmark.circle"};
    case Kind::usingTemplate:
      return {std::to_string(state.count) + " destinations from the loaded template.", "checkmark.circle"};
    case Kind::reading:
      return {"Reading the session’s outputs…", "arrow.triangle.2.circlepath"};
    case Kind::noSession:
      return {fallbackMessage("No Pro Tools session is open", presetRouteCount, templateRouteCount), "info.circle"};
    case Kind::sessionWithoutRoutes:
      return {fallbackMessage("The open session has no buses or outputs", presetRouteCount, templateRouteCount),
              "exclamationmark.triangle"};
    case Kind::unreadable:
      return {std::string(kRoutesUnreadableCaption), "exclamationmark.triangle"};
    case Kind::idle:
      break;
  }
  return {};
}

}  // namespace orvin2
