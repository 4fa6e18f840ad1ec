// RouteResolver: which route of the open session a requested route name stands for, and how sure
// that answer is; also the session's default mix source and its main output.
//
// The requested name comes from a user, an export category or a template; the routes are the
// session's route catalogue (output paths and buses as I/O Setup lists them, in that order) and
// the names of its routing folders (read from the Edit window). The helper's import preflight,
// export run and template reader and the panel's import, export and template models all resolve
// through this one source, so both processes agree on every answer.
//
// Pure functions: no state, no workstation, no files. Any thread may call them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

// The result of resolving one requested name.
struct RouteResolution {
  enum class Origin {
    // The request names a route of the catalogue or a routing folder of the session.
    exact,
    // Nothing matched; `resolved` is the session's main output instead.
    fellBackToMainOutput,
    // There was nothing to check against: no catalogue and no routing folder.
    unverifiable,
  };

  // The requested name in its RouteOutput::scrubbedName form.
  std::string requested;
  // The route the request stands for; resolve always fills it.
  std::optional<RouteOutput> resolved;
  Origin origin = Origin::unverifiable;

  // `resolved` compares as RouteOutput does (name and kind; the mapped output does not count).
  friend bool operator==(const RouteResolution&, const RouteResolution&) = default;
};

class RouteResolver final {
 public:
  RouteResolver() = delete;

  // The name that stands in for the main output when the session offers nothing better.
  static constexpr std::string_view kMainOutputName = "Out 1-2";
  // A route whose name carries this marker is switched off in I/O Setup.
  static constexpr std::string_view kInactiveMarker = "Inactive.";
  // A mapped output ending in this (any letter case) feeds nothing.
  static constexpr std::string_view kUnmappedSuffix = "path n/a";

  // The first route whose name matches `name` under ProToolsNameMatching::resolvedMixSourceName:
  // equal once scrubbed, ignoring letter case, or one of them the other followed by a parenthesised
  // suffix ("Bus 1-2" and "Bus 1-2 (Stereo)"). Absent for an empty list.
  static std::optional<RouteOutput> matched(std::string_view name, const std::vector<RouteOutput>& routes);

  // The first active route (its name without "Inactive.") with a mapped output that is not empty
  // and does not end in "path n/a"; its kind does not count. Absent when none qualifies.
  static std::optional<RouteOutput> defaultMixSource(const std::vector<RouteOutput>& routes);

  // The session's main output: the default mix source, else the active route matching "Out 1-2",
  // else the first active output path, else the first route of the whole list (inactive ones
  // included) with a usable mapped output; absent otherwise.
  static std::optional<RouteOutput> resolvedMainOutput(const std::vector<RouteOutput>& routes);

  // Resolves `requested` against the catalogue `routes` and the routing folders (folder name to its
  // input bus; only the names are consulted). A catalogue route wins over a routing folder of the
  // same name; a folder matches when its name equals the scrubbed request ignoring letter case
  // (the folder spelt exactly as asked first, then the first in name order). Nothing matching
  // falls back to the main output, and failing that to a new output path "Out 1-2". With neither
  // routes nor folders the request comes back as it was passed, unverifiable.
  static RouteResolution resolve(std::string_view requested, const std::vector<RouteOutput>& routes,
                                 const std::map<std::string, std::string>& routingFolders);
};

}  // namespace orvin2
