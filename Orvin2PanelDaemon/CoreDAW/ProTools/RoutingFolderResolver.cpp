/*
 * Turns a job into a function that names the routing folder for an instrument's route.
 * folderResolver gathers the folder names and then the folders' input buses, inverts the inputs
 * with folderByBus and moves both into the closure from resolverOver, which asks routingFolder for
 * each instrument. Its early exits return the staysLoose closure instead, so a caller gets
 * something callable either way. The folders have to be opened before their inputs are read, but a
 * failure to open them is survived.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/RoutingFolderResolver.h"

#include <exception>
#include <utility>
#include <vector>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {
namespace {

// Both sides of a comparison must go through this: " Drums" and "drums" meet as "drums".
std::string folderLookupKey(std::string_view name) {
  return platform::CharacterSet::whitespaces().trim(platform::CaseMapping::lowercased(name));
}

RoutingFolderResolver::Resolver staysLoose() {
  return [](const Instrument&) -> std::optional<std::string> { return std::nullopt; };
}

}  // namespace

RoutingFolderResolver::RoutingFolderResolver(ProToolsJobContext context) : context_(std::move(context)) {}

std::optional<std::string> RoutingFolderResolver::routingFolder(std::string_view route,
                                                                const std::set<std::string>& folderNames,
                                                                const FolderByBus& folderByBus) {
  const std::string key = folderLookupKey(route);
  // A scan rather than a find, because the map is keyed by the bus as spelled in the session. With
  // bus "Drums" feeding folder "Kit" and another folder called "Drums", route "drums" gives "Kit":
  // this loop finishes before folder names are tried.
  for (const auto& [bus, folder] : folderByBus) {
    if (folderLookupKey(bus) == key) return folder;
  }
  for (const std::string& folder : folderNames) {
    if (folderLookupKey(folder) == key) return folder;
  }
  return std::nullopt;
}

RoutingFolderResolver::FolderByBus RoutingFolderResolver::folderByBus(
    const std::map<std::string, std::string>& folderInputs) {
  FolderByBus byBus;
  // Emplace leaves an existing key alone, so {A: Bus 1, B: Bus 1} becomes {Bus 1: A}; plain
  // assignment would keep B.
  for (const auto& [folder, bus] : folderInputs) byBus.emplace(bus, folder);
  return byBus;
}

RoutingFolderResolver::Resolver RoutingFolderResolver::resolverOver(std::set<std::string> folderNames,
                                                                    FolderByBus folderByBus) {
  // The closure owns both collections and does not capture `this`, so it may outlive the object
  // that made it.
  return [folderNames = std::move(folderNames),
          folderByBus = std::move(folderByBus)](const Instrument& instrument) -> std::optional<std::string> {
    if (!instrument.outputRoute) return std::nullopt;
    const std::string key = RouteOutput::scrubbedName(instrument.outputRoute->name);
    // An empty key would equal any bus or folder name that is blank once trimmed.
    if (key.empty()) return std::nullopt;
    auto folder = routingFolder(key, folderNames, folderByBus);
    if (folder) {
      Log::automation().notice("folderResolver: '{}' route '{}' → folder '{}'", instrument.name, key, *folder);
    } else {
      Log::automation().notice("folderResolver: '{}' route '{}' → no matching folder (imports loose)",
                               instrument.name, key);
    }
    return folder;
  };
}

RoutingFolderResolver::Resolver RoutingFolderResolver::folderResolver(const MultiTrackImportData& data,
                                                                      std::stop_token stop) const {
  if (!data.routing) return staysLoose();
  if (!data.moveTracks) {
    Log::automation().notice("folderResolver: move-into-folder is off — tracks are routed but not placed in a folder");
    return staysLoose();
  }

  std::set<std::string> folderNames;
  for (const auto& track : context_.ptsl->getTrackList(stop)) {
    // The set drops duplicate names and sorts the rest, which fixes the order routingFolder tries
    // them in.
    if (track.type == varda::protools::TrackType::routingFolder) folderNames.insert(track.name);
  }
  if (folderNames.empty()) {
    Log::automation().notice("folderResolver: session has no routing folders — imported tracks won't be placed in one");
    return staysLoose();
  }
  const std::vector<std::string> folderList(folderNames.begin(), folderNames.end());

  // A closed folder shows no input pop-up to read.
  try {
    context_.ptsl->setTrackOpenState(folderList, true, stop);
  } catch (const platform::CancellationError&) {
    // Cancellation has to leave this function; the handler below would treat it as a survivable
    // failure and go on to read inputs.
    throw;
  } catch (const std::exception& error) {
    Log::automation().notice("folderResolver: couldn't open the routing folders ({}) — reading their inputs anyway",
                             error.what());
  }

  const FolderInputs inputs = context_.routeDiscovery.routingFolderInputsReading(stop).value;
  std::vector<std::string> readFolders;
  for (const auto& [folder, bus] : inputs) readFolders.push_back(folder);
  // Both differences are only logged. A folder whose input was not read stays in folderNames, so a
  // route bearing its name still finds it.
  const auto discrepancies = ProToolsNameMatching::folderDiscrepancies(folderList, readFolders);
  if (!discrepancies.unreadByAX.empty()) {
    Log::automation().error("folderResolver: {} folder(s) in PTSL with no AX input — falling back to their names [{}]",
                            discrepancies.unreadByAX.size(), platform::joined(discrepancies.unreadByAX, " | "));
  }
  if (!discrepancies.unknownToPTSL.empty()) {
    Log::automation().error(
        "folderResolver: AX read input(s) for folder(s) PTSL doesn't have — a misread title or a stale window [{}]",
        platform::joined(discrepancies.unknownToPTSL, " | "));
  }

  FolderByBus byBus = folderByBus(inputs);
  std::vector<std::string> busEntries;
  for (const auto& [bus, folder] : byBus) busEntries.push_back(bus + "→" + folder);
  Log::automation().notice("folderResolver: {} routing folder(s) [{}]; input buses [{}]", folderNames.size(),
                           platform::joined(folderList, " | "), platform::joined(busEntries, ", "));
  // Moved last, since the log line above still uses folderNames.
  return resolverOver(std::move(folderNames), std::move(byBus));
}

}  // namespace orvin2
