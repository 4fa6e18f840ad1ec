// RoutingFolderResolver: which routing folder each track of a job belongs in, from the route it
// asks for.
//
// A routing folder is a folder track with its own input; a track belongs in the folder whose input
// bus is the bus the track is routed to, or in a folder the route names itself. The instrument import
// uses the resolver to import each group into its folder, the organize run's folder placement to
// move existing tracks into theirs.
//
// folderResolver builds the resolver once per use from two readings: the session's routing-folder
// tracks (scripting track list) and the folders' input buses (the Edit window, read after every
// routing folder is opened; the folders stay open). The resolver then answers from what it
// captured and reads nothing more; it is not refreshed. With routing or move-into-folder off, or no
// routing folder in the session, every track stays loose.
//
// A route is matched ignoring letter case and surrounding spaces and tabs, after RouteOutput::
// scrubbedName: first against the folders' input buses (the bus wins), then against the folders'
// own names, which is how a folder whose input could not be read is still found. Among equal
// candidates the first in name order wins, so a run repeats.
//
// Threads: made per job on the job's thread; folderResolver blocks for its two readings. Its only
// failure is a failed track list, passed on unchanged. Log lines go to the "automation" category.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2Shared/Models/Import/Instrument.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"

namespace orvin2 {

class RoutingFolderResolver {
 public:
  // An instrument's routing folder, or none when its track stays loose.
  using Resolver = std::function<std::optional<std::string>(const Instrument&)>;
  // Input bus to the folder it feeds.
  using FolderByBus = std::map<std::string, std::string>;

  // The context's collaborators must outlive the object.
  explicit RoutingFolderResolver(ProToolsJobContext context);

  // The resolver for the job `data` (see the top of this file).
  Resolver folderResolver(const MultiTrackImportData& data, std::stop_token stop = {}) const;

  // The folder `route` (already scrubbed) leads to: the folder of the first bus equal to it, else
  // the first folder name equal to it (in its own spelling), both sides lower-cased and trimmed of
  // spaces and tabs; none otherwise.
  static std::optional<std::string> routingFolder(std::string_view route, const std::set<std::string>& folderNames,
                                                  const FolderByBus& folderByBus);

  // The folder inputs turned round, bus to folder; of two folders fed by one bus the first in
  // `folderInputs`' order is kept.
  static FolderByBus folderByBus(const std::map<std::string, std::string>& folderInputs);

  // A resolver over what was read: an instrument with a route that scrubs to a non-empty name goes
  // to routingFolder of it; logs each answer.
  static Resolver resolverOver(std::set<std::string> folderNames, FolderByBus folderByBus);

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2
