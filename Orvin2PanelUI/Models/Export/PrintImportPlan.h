// PrintImportPlan: what importing prints into the open session did, and the one paragraph the prints
// list shows about it in its "Prints imported" dialog.
//
// The export screen's model publishes the report of its last import; the prints list shows
// Report::summary() when there is one. A plain value.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvin2 {

struct PrintImportPlan {
  struct Renamed {
    std::string requested;
    std::string assigned;
    friend bool operator==(const Renamed&, const Renamed&) = default;
  };
  // A print with the names of some of its tracks.
  struct PrintTracks {
    std::string print;
    std::vector<std::string> tracks;
    friend bool operator==(const PrintTracks&, const PrintTracks&) = default;
  };
  struct UnresolvedRoute {
    std::string print;
    std::string route;
    friend bool operator==(const UnresolvedRoute&, const UnresolvedRoute&) = default;
  };

  struct Report {
    // Names of the prints imported.
    std::vector<std::string> imported;
    // Prints whose name clashed, with the name asked for and the one given.
    std::vector<Renamed> renamed;
    // Prints imported without some of their tracks, with the missing tracks.
    std::vector<PrintTracks> missingTracks;
    // Prints not imported because none of their tracks are in the session.
    std::vector<PrintTracks> skipped;
    // Prints whose mix source is not in the session.
    std::vector<UnresolvedRoute> unresolvedRoutes;

    // None when nothing was imported or skipped; otherwise the sentences of what happened, joined
    // by one space: "3 prints imported.", "Renamed to avoid a clash: “A” → “A 2”.", "Imported
    // without some tracks: “B” (3 missing).", "Mix source not in this session: “C” → Bus 1.",
    // "Skipped, none of their tracks are in this session: “D”.".
    std::optional<std::string> summary() const;

    friend bool operator==(const Report&, const Report&) = default;
  };

  PrintImportPlan() = delete;
};

}  // namespace orvin2
