#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutePreflight.h"

#include <set>
#include <unordered_set>
#include <utility>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/RouteResolver.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {
namespace {

// The requested names once each, ignoring letter case, in the spelling met first.
std::vector<std::string> distinctIgnoringCase(const std::vector<std::string>& requested) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> distinct;
  for (const std::string& name : requested) {
    if (seen.insert(platform::CaseMapping::lowercased(name)).second) distinct.push_back(name);
  }
  return distinct;
}

std::vector<std::string> withOrigins(const std::vector<std::string>& requested, const std::vector<RouteOutput>& catalogue,
                                     const FolderInputs& routingFolders, bool (*keep)(RouteResolution::Origin)) {
  std::vector<std::string> kept;
  for (const std::string& name : distinctIgnoringCase(requested)) {
    if (keep(RouteResolver::resolve(name, catalogue, routingFolders).origin)) kept.push_back(name);
  }
  return kept;
}

}  // namespace

ProToolsRoutePreflight::ProToolsRoutePreflight(ProToolsJobContext context) : context_(std::move(context)) {}

std::vector<std::string> ProToolsRoutePreflight::requestedRoutes(const MultiTrackImportData& data) {
  std::vector<std::string> requested;
  for (const Instrument& track : data.tracks) {
    if (!track.outputRoute) continue;
    std::string name = RouteOutput::scrubbedName(track.outputRoute->name);
    if (!name.empty()) requested.push_back(std::move(name));
  }
  return requested;
}

std::vector<std::string> ProToolsRoutePreflight::unverifiedRequestedRoutes(const std::vector<std::string>& requested,
                                                                           const std::vector<RouteOutput>& catalogue,
                                                                           const FolderInputs& routingFolders) {
  return withOrigins(requested, catalogue, routingFolders,
                     [](RouteResolution::Origin origin) { return origin != RouteResolution::Origin::exact; });
}

std::vector<std::string> ProToolsRoutePreflight::invalidRequestedRoutes(const std::vector<std::string>& requested,
                                                                        const std::vector<RouteOutput>& catalogue,
                                                                        const FolderInputs& routingFolders) {
  return withOrigins(requested, catalogue, routingFolders, [](RouteResolution::Origin origin) {
    return origin == RouteResolution::Origin::fellBackToMainOutput;
  });
}

std::string ProToolsRoutePreflight::invalidRoutesText(const std::vector<std::string>& invalid) {
  return std::to_string(invalid.size()) + " routing destination(s) don\u2019t exist in this session: " +
         platform::joined(invalid, ", ") +
         ". Fix them in the import screen \u2014 it offers this session\u2019s real routes \u2014 then run the import "
         "again.";
}

RoutePreflightVerdict ProToolsRoutePreflight::judge(const std::vector<std::string>& requested,
                                                    const std::vector<RouteOutput>& catalogue,
                                                    const FolderInputs& routingFolders,
                                                    const std::vector<std::string>& unread) {
  if (unread.empty()) {
    const std::vector<std::string> invalid = invalidRequestedRoutes(requested, catalogue, routingFolders);
    if (!invalid.empty()) {
      Log::automation().error(
          "preflight: {} requested route(s) don't exist in this session [{}] — blocking the import before any track "
          "is created",
          invalid.size(), platform::joined(invalid, " | "));
      throw CoreError::invalidState(invalidRoutesText(invalid));
    }
    Log::automation().notice("preflight: {} route(s) verified against {} path(s) + {} folder(s)", requested.size(),
                             catalogue.size(), routingFolders.size());
    return RoutePreflightVerdict::verified();
  }

  const std::string reason = platform::joined(unread, "; ");
  const std::vector<std::string> unverifiedList = unverifiedRequestedRoutes(requested, catalogue, routingFolders);
  const std::set<std::string> unverified(unverifiedList.begin(), unverifiedList.end());
  // Spellings that differ only in letter case were judged as one name, so they count as one here
  // too: "Bus 1" and "bus 1", both unjudged, leave nothing judged.
  const std::size_t distinct = distinctIgnoringCase(requested).size();
  if (unverified.size() >= distinct) return RoutePreflightVerdict::routesUnverifiable(reason);
  if (unverified.empty()) {
    Log::automation().notice("preflight: catalogue half-read ({}) but all {} requested route(s) resolved — routing proceeds",
                             reason, distinct);
    return RoutePreflightVerdict::verified();
  }
  Log::automation().error(
      "preflight: catalogue half-read ({}) — {} route(s) couldn't be judged and are skipped [{}]; the rest route "
      "normally",
      reason, unverified.size(), platform::joined({unverified.begin(), unverified.end()}, " | "));
  return RoutePreflightVerdict::partlyUnverifiable(unverified);
}

RoutePreflightVerdict ProToolsRoutePreflight::preflightRoutes(const MultiTrackImportData& data,
                                                              std::stop_token stop) const {
  if (!data.routing) return RoutePreflightVerdict::verified();
  const std::vector<std::string> requested = requestedRoutes(data);
  if (requested.empty()) return RoutePreflightVerdict::verified();

  // The route reader takes the I/O Setup gate for the catalogue itself; the folder inputs come from
  // the Edit window without it.
  auto catalogue = context_.routeDiscovery.discoverAllRoutes(stop);
  auto folders = context_.routeDiscovery.routingFolderInputsReading(stop);
  std::vector<std::string> unread;
  for (const auto* notes : {&catalogue.missing, &catalogue.caveats, &folders.missing, &folders.caveats}) {
    unread.insert(unread.end(), notes->begin(), notes->end());
  }
  return judge(requested, catalogue.value, folders.value, unread);
}

std::optional<std::string> ProToolsRoutePreflight::preflightWarning(const RoutePreflightVerdict& verdict) {
  switch (verdict.kind) {
    case RoutePreflightVerdict::Kind::verified:
      return std::nullopt;
    case RoutePreflightVerdict::Kind::partlyUnverifiable:
      return std::to_string(verdict.routes.size()) + " route(s) couldn\u2019t be verified (" +
             platform::joined({verdict.routes.begin(), verdict.routes.end()}, ", ") +
             ") \u2014 their tracks were left unrouted";
    case RoutePreflightVerdict::Kind::routesUnverifiable:
      return std::string(kUnverifiableWarning);
  }
  return std::nullopt;
}

}  // namespace orvin2
