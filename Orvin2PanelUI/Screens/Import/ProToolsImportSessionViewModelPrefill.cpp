// ProToolsImportSessionViewModel: the category route prefill: tracks without a route get the route
// of their Settings category, substitutions and unclaimed categories are reported and logged, and
// prefilled routes are taken back when the destination's facts change.
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/RouteResolver.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

namespace {

bool isSamePrefillRoute(const RouteOutput& a, const RouteOutput& b) { return a == b; }

}  // namespace

// Equality of the whole report decides whether prefillReportChanged matters, so the report goes
// through assign like the other published fields.
void ProToolsImportSessionViewModel::publishPrefillReport(RoutePrefillReport report) {
  assign(prefillReport_, std::move(report), &ProToolsImportSessionViewModel::prefillReportChanged);
}

// Gathers the destination facts that a prefill was based on. applyRoutePrefill compares two of
// these snapshots, so a fact that should invalidate earlier prefills has to be part of this value.
ProToolsImportSessionViewModel::PrefillAuthority ProToolsImportSessionViewModel::currentPrefillAuthority() const {
  // The destination is always the open session, whose routes can be read now.
  return PrefillAuthority{hasSeededDestination_, destinationSession(), destinationWillHoldTemplateStructure(), 0};
}

void ProToolsImportSessionViewModel::applyRoutePrefill(const std::vector<orvin::editor::Track>& tracks,
                                                       const std::vector<ImportCategoryDefault>& categories) {
  const PrefillAuthority authority = currentPrefillAuthority();
  // The first run has no earlier snapshot, so nothing is dropped. The order matters afterwards:
  // once the untouched prefills are gone, what remains in selectedRoutes_ can be judged as manual
  // picks.
  if (lastPrefillAuthority_ && *lastPrefillAuthority_ != authority) {
    discardPrefilledRoutes();
    dropManualRoutesTheDestinationCannotHonour();
  }
  // Stored before the early return below, so the next call compares against this destination even
  // when no catalogue was there to prefill from.
  lastPrefillAuthority_ = authority;
  const std::vector<RouteOutput> routes = offeredRoutes();
  const RouteFolders folders = offerableFolders();
  if (routes.empty() && folders.empty()) return;
  RoutePrefillReport report = orvin2::prefillReport(tracks, categories, routes, folders);
  // Passed as a copy because the report is still read for filling and logging below.
  publishPrefillReport(report);
  auto filled = selectedRoutes_;
  std::size_t fillCount = 0;
  for (const auto& [id, route] : report.routes) {
    // emplace leaves an existing entry alone, so a route already chosen wins over the category's.
    // With A on Bus 1 and a report of A on Bus 2 and B on Bus 3, A stays on Bus 1, B is added and
    // fillCount is 1.
    if (filled.emplace(id, route).second) ++fillCount;
  }
  // Repeated calls with an equal report and nothing to fill stay out of the log. The selected
  // count in the line is the one before this fill, since publishing comes last.
  if (!(loggedPrefillSummary_ == report && fillCount == 0)) {
    Log::general().notice(prefillLogLine(report, fillCount, selectedRoutes_.size(), tracks.size()));
    loggedPrefillSummary_ = std::move(report);
  }
  if (fillCount > 0) publishSelectedRoutes(std::move(filled));
}

// Works on a copy and takes out the entries that still equal what the last report gave them. A
// track whose route was changed since the prefill keeps its new route.
void ProToolsImportSessionViewModel::discardPrefilledRoutes() {
  if (prefillReport_.routes.empty()) return;
  auto kept = selectedRoutes_;
  std::size_t removed = 0;
  for (const auto& [id, route] : prefillReport_.routes) {
    const auto current = kept.find(id);
    if (current != kept.end() && isSamePrefillRoute(current->second, route)) {
      kept.erase(current);
      ++removed;
    }
  }
  // Has to run before the empty report is published, because the total comes from prefillReport_.
  Log::general().notice(
      "route prefill: destination changed \u2014 dropped {} of {} prefilled route(s); manual picks judged separately",
      removed, prefillReport_.routes.size());
  publishSelectedRoutes(std::move(kept));
  publishPrefillReport({});
  // Without this reset, a new prefill that yields an equal report and fills nothing would go
  // unlogged.
  loggedPrefillSummary_.reset();
}

void ProToolsImportSessionViewModel::dropManualRoutesTheDestinationCannotHonour() {
  const std::vector<RouteOutput> routes = offeredRoutes();
  const RouteFolders folders = offerableFolders();
  // With no routes and no folders there is nothing to judge a pick against, so the picks stay.
  if (routes.empty() && folders.empty()) return;
  auto kept = selectedRoutes_;
  std::vector<std::string> dropped;
  for (auto entry = kept.begin(); entry != kept.end();) {
    const std::string name = RouteOutput::scrubbedName(entry->second.name);
    if (RouteResolver::resolve(name, routes, folders).origin == RouteResolution::Origin::fellBackToMainOutput) {
      dropped.push_back(name);
      // erase hands back the following entry, which is why the loop header does not advance the
      // iterator itself.
      entry = kept.erase(entry);
    } else {
      ++entry;
    }
  }
  if (dropped.empty()) return;
  Log::general().notice(
      "route prefill: authority changed \u2014 dropped {} manual pick(s) the destination cannot honour [{}]",
      dropped.size(), platform::joined(dropped, " | "));
  publishSelectedRoutes(std::move(kept));
}

// A substitution is reported just as long as the track still carries the substituted route. If the
// report replaced a requested route with Bus 1 and the user then picks Bus 2, the result is empty
// although the report still holds the fallback.
std::optional<RouteFallback> ProToolsImportSessionViewModel::routeFallback(const platform::Uuid& trackID) const {
  const auto fallback = prefillReport_.fallbackByTrack.find(trackID);
  if (fallback == prefillReport_.fallbackByTrack.end()) return std::nullopt;
  const auto current = selectedRoutes_.find(trackID);
  if (current == selectedRoutes_.end() || !isSamePrefillRoute(current->second, fallback->second.resolved)) return std::nullopt;
  return fallback->second;
}

bool ProToolsImportSessionViewModel::isRouteMissing(const platform::Uuid& trackID) const {
  const auto current = selectedRoutes_.find(trackID);
  // No verdict while a read is running, since the catalogue may be about to change.
  if (current == selectedRoutes_.end() || isDiscoveringRoutes_) return false;
  const std::vector<RouteOutput> routes = offeredRoutes();
  const RouteFolders folders = offerableFolders();
  if (routes.empty() && folders.empty()) return false;
  return RouteResolver::resolve(RouteOutput::scrubbedName(current->second.name), routes, folders).origin ==
         RouteResolution::Origin::fellBackToMainOutput;
}

// An id that does not parse and a track without a current substitution both give an empty map, so
// QML needs one check for either case.
QVariantMap ProToolsImportSessionViewModel::routeFallbackFor(const QString& trackID) const {
  const auto id = platform::Uuid::parse(trackID.toStdString());
  if (!id) return {};
  const auto fallback = routeFallback(*id);
  if (!fallback) return {};
  return QVariantMap{{"requested", QString::fromStdString(fallback->requested)}, {"resolved", routeMap(fallback->resolved)}};
}

}  // namespace orvin2
