/*
 * Turns a requested name into a route by trying the catalogue, then the routing folders, then the
 * main output, and last a made-up "Out 1-2". resolve() drives this chain and records in `origin`
 * how the answer came about; resolvedMainOutput() runs a chain of its own on top of
 * defaultMixSource() and matched(). Lists are scanned in the order given and the first hit is
 * copied out, so catalogue order decides between several candidates.
 */
#include "Orvin2Shared/ProTools/RouteResolver.h"

#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {
namespace {

bool isActiveRoute(const RouteOutput& route) {
  return route.name.find(RouteResolver::kInactiveMarker) == std::string::npos;
}

// Lower-casing the output first lets "Path N/A" match, which requires kUnmappedSuffix itself to
// stay in lower case.
bool hasUsableMapping(const RouteOutput& route) {
  return route.mappedOutput && !route.mappedOutput->empty() &&
         !platform::CaseMapping::lowercased(*route.mappedOutput).ends_with(RouteResolver::kUnmappedSuffix);
}

}  // namespace

std::optional<RouteOutput> RouteResolver::matched(std::string_view name, const std::vector<RouteOutput>& routes) {
  for (const RouteOutput& route : routes) {
    // Each name is tested as a list of one, so that a match identifies the whole route and not
    // just its name.
    if (ProToolsNameMatching::resolvedMixSourceName(name, {route.name})) return route;
  }
  return std::nullopt;
}

std::optional<RouteOutput> RouteResolver::defaultMixSource(const std::vector<RouteOutput>& routes) {
  for (const RouteOutput& route : routes) {
    if (isActiveRoute(route) && hasUsableMapping(route)) return route;
  }
  return std::nullopt;
}

std::optional<RouteOutput> RouteResolver::resolvedMainOutput(const std::vector<RouteOutput>& routes) {
  std::vector<RouteOutput> active;
  for (const RouteOutput& route : routes) {
    if (isActiveRoute(route)) active.push_back(route);
  }
  if (std::optional<RouteOutput> source = defaultMixSource(routes)) return source;
  if (std::optional<RouteOutput> main = matched(RouteOutput::scrubbedName(kMainOutputName), active)) return main;
  for (const RouteOutput& route : active) {
    if (route.type == RouteOutputType::output) return route;
  }
  // No active route has a usable mapping by now, or defaultMixSource would have returned it, so a
  // hit here is an inactive route.
  for (const RouteOutput& route : routes) {
    if (hasUsableMapping(route)) return route;
  }
  return std::nullopt;
}

RouteResolution RouteResolver::resolve(std::string_view requested, const std::vector<RouteOutput>& routes,
                                       const std::map<std::string, std::string>& routingFolders) {
  RouteResolution resolution{.requested = RouteOutput::scrubbedName(requested)};
  if (routes.empty() && routingFolders.empty()) {
    // Keeps the name as passed, while `requested` holds the scrubbed form.
    resolution.resolved = RouteOutput{.name = std::string(requested)};
    resolution.origin = RouteResolution::Origin::unverifiable;
    return resolution;
  }
  // Holds for both searches below; it is overwritten only once both have failed.
  resolution.origin = RouteResolution::Origin::exact;
  if (std::optional<RouteOutput> route = matched(resolution.requested, routes)) {
    resolution.resolved = std::move(route);
    return resolution;
  }
  const std::string* folder = nullptr;
  for (const auto& [name, bus] : routingFolders) {
    if (name == resolution.requested) {
      folder = &name;
      break;
    }
    // Remembers the first match that ignores case but keeps looking for an exact one: with folders
    // "DRUMS" and "Drums", the request "Drums" gets "Drums", while "drums" gets "DRUMS", which
    // sorts first.
    if (!folder && platform::CaseInsensitive::equal(name, resolution.requested)) folder = &name;
  }
  if (folder) {
    resolution.resolved = RouteOutput{.name = *folder, .type = RouteOutputType::routingFolder};
    return resolution;
  }
  resolution.origin = RouteResolution::Origin::fellBackToMainOutput;
  resolution.resolved = resolvedMainOutput(routes);
  if (!resolution.resolved) {
    resolution.resolved = RouteOutput{.name = std::string(kMainOutputName), .type = RouteOutputType::output};
  }
  return resolution;
}

}  // namespace orvin2
