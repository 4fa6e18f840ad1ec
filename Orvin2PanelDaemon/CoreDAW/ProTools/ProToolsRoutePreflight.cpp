/*
 * Decides whether the output routes a job asks for exist in the open session, before any track is
 * made. preflightRoutes collects the names, has the session read twice and passes both results to
 * judge with the texts of everything unread or doubtful. judge sorts the names by the origin
 * RouteResolver gives them, then throws, or returns a verdict that preflightWarning later turns
 * into the user's text. Apart from preflightRoutes, which needs the job's route reader, the checks
 * are static and depend on their arguments alone.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutePreflight.h"

#include <map>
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
  // The set holds lowercased keys while the result keeps the caller's spelling: "Bus 1", "BUS 1",
  // "Bus 2" gives "Bus 1", "Bus 2".
  std::unordered_set<std::string> seen;
  std::vector<std::string> distinct;
  for (const std::string& name : requested) {
    if (seen.insert(platform::CaseMapping::lowercased(name)).second) distinct.push_back(name);
  }
  return distinct;
}

// Both public filters go through here, so their lists share one order and one notion of a repeated
// name; judge relies on that when it compares counts. The predicate is a plain function pointer,
// so a lambda passed to it cannot capture anything.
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
    // Scrubbing can leave nothing of a name; such a track is then treated like one that asks for
    // no route.
    if (!name.empty()) requested.push_back(std::move(name));
  }
  return requested;
}

std::vector<std::string> ProToolsRoutePreflight::unverifiedRequestedRoutes(const std::vector<std::string>& requested,
                                                                           const std::vector<RouteOutput>& catalogue,
                                                                           const FolderInputs& routingFolders) {
  // Anything but an exact origin counts, so for the same arguments this list includes every name
  // that invalidRequestedRoutes gives.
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

std::vector<std::string> ProToolsRoutePreflight::collidingTemplateFolders(
    const std::vector<MultiTrackImportData::TemplateRow>& rows) {
  // A row counts as a folder when some other row names it as its folder. That takes a full pass
  // first, because a folder's row can come before the rows inside it. With Kick in Drums, Kick in
  // Perc and a track inside Kick, the keys are drums, perc and kick; only Kick has two places, so
  // only Kick is reported.
  std::set<std::string> folderKeys;
  for (const auto& row : rows) {
    if (row.folder) folderKeys.insert(platform::CaseMapping::lowercased(*row.folder));
  }
  // Each colliding name once, in the order its first row comes, with every row's place.
  std::vector<std::string> order;
  // Maps the lowercased name to the first row's spelling and the places of all its rows. The map
  // sorts by key, so `order` keeps the template's sequence separately.
  std::map<std::string, std::pair<std::string, std::vector<std::string>>> byKey;
  for (const auto& row : rows) {
    const std::string key = platform::CaseMapping::lowercased(row.name);
    if (!folderKeys.contains(key)) continue;
    // try_emplace leaves an existing entry alone, so a later row in another spelling adds its
    // place but does not change the reported name.
    auto [entry, added] = byKey.try_emplace(key, row.name, std::vector<std::string>{});
    if (added) order.push_back(key);
    entry->second.second.push_back(row.folder ? "in \u201c" + *row.folder + "\u201d" : "at the top level");
  }
  std::vector<std::string> colliding;
  for (const std::string& key : order) {
    const auto& [name, places] = byKey.at(key);
    if (places.size() < 2) continue;
    colliding.push_back("\u201c" + name + "\u201d (" + platform::joined(places, " and ") + ")");
  }
  return colliding;
}

std::string ProToolsRoutePreflight::invalidRoutesText(const std::vector<std::string>& invalid,
                                                      const std::vector<std::string>& collidingFolders) {
  std::string text = std::to_string(invalid.size()) + " routing destination(s) don\u2019t exist in this session: " +
                     platform::joined(invalid, ", ") +
                     ". Fix them in the import screen \u2014 it offers this session\u2019s real routes \u2014 then run "
                     "the import again.";
  // Added because a route to a renamed folder cannot be repaired in the import screen; the
  // template itself has to change.
  if (!collidingFolders.empty()) {
    text += " The template has folders that share a name: " + platform::joined(collidingFolders, "; ") +
            ". Pro Tools renames all but one of them when it brings them in, so their routes can\u2019t be found: "
            "rename them in the template so that each folder has a name of its own, then choose the template "
            "again.";
  }
  return text;
}

RoutePreflightVerdict ProToolsRoutePreflight::judge(const std::vector<std::string>& requested,
                                                    const std::vector<RouteOutput>& catalogue,
                                                    const FolderInputs& routingFolders,
                                                    const std::vector<std::string>& unread,
                                                    const std::vector<std::string>& collidingFolders) {
  // A name that was not found proves something only if both readings were complete. That is why
  // the refusal sits inside this branch, and why the code after it never throws for a missing
  // route.
  if (unread.empty()) {
    const std::vector<std::string> invalid = invalidRequestedRoutes(requested, catalogue, routingFolders);
    if (!invalid.empty()) {
      Log::automation().error(
          "preflight: {} requested route(s) don't exist in this session [{}] — blocking the import before any track "
          "is created",
          invalid.size(), platform::joined(invalid, " | "));
      // Colliding folders never cause a refusal by themselves; they only help to explain one that
      // missing routes have already caused.
      if (!collidingFolders.empty()) {
        Log::automation().error("preflight: the template's folders share names [{}]", platform::joined(collidingFolders, " | "));
      }
      throw CoreError::invalidState(invalidRoutesText(invalid, collidingFolders));
    }
    // This count is per track, repeats included, unlike the distinct count used for a partial
    // reading.
    Log::automation().notice("preflight: {} route(s) verified against {} path(s) + {} folder(s)", requested.size(),
                             catalogue.size(), routingFolders.size());
    return RoutePreflightVerdict::verified();
  }

  const std::string reason = platform::joined(unread, "; ");
  const std::vector<std::string> unverifiedList = unverifiedRequestedRoutes(requested, catalogue, routingFolders);
  // The verdict carries a set, so its routes appear in sorted order in the log and the warning,
  // not in track order.
  const std::set<std::string> unverified(unverifiedList.begin(), unverifiedList.end());
  // Spellings that differ only in letter case were judged as one name, so they count as one here
  // too: "Bus 1" and "bus 1", both unjudged, leave nothing judged.
  const std::size_t distinct = distinctIgnoringCase(requested).size();
  // Of three distinct names, three unjudged make the whole session unverifiable, one unjudged
  // gives a partial verdict and none gives a verified one. With no names at all this would compare
  // 0 with 0 and report unverifiable; preflightRoutes returns before that can happen.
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
  // Both early returns come before the readings because those drive the workstation's windows,
  // which a job without routes has no reason to disturb.
  if (!data.routing) return RoutePreflightVerdict::verified();
  const std::vector<std::string> requested = requestedRoutes(data);
  if (requested.empty()) return RoutePreflightVerdict::verified();

  // The route reader takes the I/O Setup gate for the catalogue itself; the folder inputs come from
  // the Edit window without it.
  auto catalogue = context_.routeDiscovery.discoverAllRoutes(stop);
  // Read even when the catalogue came back incomplete: a requested route may still be found among
  // the folder inputs, which saves its track from being left unrouted.
  auto folders = context_.routeDiscovery.routingFolderInputsReading(stop);
  std::vector<std::string> unread;
  // Caveats weigh as much as missing items: a single doubt is enough to keep judge from stopping
  // the job. The order, catalogue before folders, is the order in which the reasons are joined.
  for (const auto* notes : {&catalogue.missing, &catalogue.caveats, &folders.missing, &folders.caveats}) {
    unread.insert(unread.end(), notes->begin(), notes->end());
  }
  return judge(requested, catalogue.value, folders.value, unread, collidingTemplateFolders(data.templateRows));
}

std::optional<std::string> ProToolsRoutePreflight::preflightWarning(const RoutePreflightVerdict& verdict) {
  switch (verdict.kind) {
    case RoutePreflightVerdict::Kind::verified:
      return std::nullopt;
    case RoutePreflightVerdict::Kind::partlyUnverifiable:
      // Names the skipped routes, so the user can tell which tracks to route by hand.
      return std::to_string(verdict.routes.size()) + " route(s) couldn\u2019t be verified (" +
             platform::joined({verdict.routes.begin(), verdict.routes.end()}, ", ") +
             ") \u2014 their tracks were left unrouted";
    case RoutePreflightVerdict::Kind::routesUnverifiable:
      return std::string(kUnverifiableWarning);
  }
  // A kind without a case above gives no warning.
  return std::nullopt;
}

}  // namespace orvin2
