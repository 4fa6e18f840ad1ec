// ProToolsRoutePreflight: checks the output routes a job asks for against the open session before
// the job creates any track of its audio.
//
// The import and organize runs call preflightRoutes after the template rows and before the
// instrument import, keep its verdict, add its warning to the job's warnings and hand the verdict to
// the routing pass. The session's routes are its outputs and buses (I/O Setup, read under the
// process-wide I/O Setup gate, which the route reader takes itself) and its routing folders'
// input buses (the Edit window).
//
//   - Both read completely and a requested route exists nowhere: the job stops with
//     CoreError::invalidState naming every missing route once, so the user fixes the routes in the
//     import screen instead of getting a half-built session.
//   - Read in part: the job never stops. Routes found go through; routes that could not be judged
//     are marked so that their tracks are left unrouted with a warning.
//
// Requested routes: one per job track with an output route, in track order, its name scrubbed
// (RouteOutput::scrubbedName); empty ones dropped; names are judged once per spelling ignoring
// letter case, in the spelling met first.
//
// Threads: made per job on the job's thread; preflightRoutes blocks for its two readings, which end
// early (and count as partial) when the job is stopped. Log lines go to the "automation" category
// and begin with "preflight: ".
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/RoutePreflightVerdict.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

class ProToolsRoutePreflight {
 public:
  static constexpr std::string_view kUnverifiableWarning =
      "The session\u2019s routes couldn\u2019t be verified \u2014 tracks were left unrouted";

  // The context's collaborators must outlive the object.
  explicit ProToolsRoutePreflight(ProToolsJobContext context);

  // The verdict on `data`'s requested routes; reads nothing when routing is off or no track asks
  // for a route. Throws CoreError::invalidState when a completely read session lacks some of them.
  RoutePreflightVerdict preflightRoutes(const MultiTrackImportData& data, std::stop_token stop = {}) const;

  // The requested routes of `data` (see the top of this file), duplicates kept.
  static std::vector<std::string> requestedRoutes(const MultiTrackImportData& data);

  // The distinct requested names (first spelling, ignoring letter case) that are not found exactly
  // among the routes and folders: those that fell back to the main output and, when nothing at all
  // was read, every one.
  static std::vector<std::string> unverifiedRequestedRoutes(const std::vector<std::string>& requested,
                                                            const std::vector<RouteOutput>& catalogue,
                                                            const FolderInputs& routingFolders);
  // The distinct requested names that fell back to the main output: they do not exist in a session
  // that was read.
  static std::vector<std::string> invalidRequestedRoutes(const std::vector<std::string>& requested,
                                                         const std::vector<RouteOutput>& catalogue,
                                                         const FolderInputs& routingFolders);

  // The verdict from what was read: `unread` holds the readings' missing phrases, outputs-and-buses
  // first. Throws as preflightRoutes does; `collidingFolders` (collidingTemplateFolders) join the
  // refusal's text.
  static RoutePreflightVerdict judge(const std::vector<std::string>& requested,
                                     const std::vector<RouteOutput>& catalogue, const FolderInputs& routingFolders,
                                     const std::vector<std::string>& unread,
                                     const std::vector<std::string>& collidingFolders = {});

  // The template's folder names that more than one of its rows carries (ignoring letter case), each
  // as "“Kick” (in “Drums” and in “Perc”)", naming where every row of that name sits ("at the top
  // level" for a row in no folder), in the template's order. Pro Tools gives all but the first of
  // such rows a new name when it brings them in, so a route to the name reaches one of them only.
  static std::vector<std::string> collidingTemplateFolders(const std::vector<MultiTrackImportData::TemplateRow>& rows);

  // The text of the refusal for `invalid` routes; with colliding template folders, what to rename.
  static std::string invalidRoutesText(const std::vector<std::string>& invalid,
                                       const std::vector<std::string>& collidingFolders = {});

  // The user's warning for a verdict; none when verified.
  static std::optional<std::string> preflightWarning(const RoutePreflightVerdict& verdict);

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2
