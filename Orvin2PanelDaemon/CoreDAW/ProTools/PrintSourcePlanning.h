// PrintSourcePlanning: what the export run bounces for a print and which tracks must be heard.
//
// - sources: the print's mix source, from the route the print, its category or the export names,
//   checked against the routes the session actually uses (the live outputs); says when a print is
//   to be skipped or only warned about.
// - fallbackBus: a single-category print's category route, for a solo print whose traced sources
//   reached nothing.
// - scopeVerdict: the print's tracks against those present in the open session.
// - isolatesNonSources: whether a solo set holds an aux input or a folder, which the run then
//   traces back to the tracks that feed it through the solo routing.
// - trackByTrack: the tracks a print bounced track by track makes files of: each track that makes
//   sound once, its folders and aux inputs standing for the tracks they carry, and no track of any
//   kind that has no clip to play.
// - The loop's small helpers: the per-name source expansions, the row-membership test and the two
//   log formatters.
//
// SessionDefaultMixSource (the session's default mix source, read from I/O Setup at most once per
// run) and readSoloRouting (every track's input and output, closed folders opened and hidden tracks
// shown for the read)
// touch the workstation; everything else is pure. Nothing fails by error: skip reasons and warnings
// are texts for the user.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_set>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/IsolationJournal.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TrackVisibility.h"
#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Concurrency/Clock.h"
#include "VardaProToolsKit/Messaging/Export/ExportSource.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"
#include "VardaProToolsKit/Models/Track.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

// A print's mix source, or why it has none. Never both a warning and a skip reason.
struct MixSourceVerdict {
  // None or one.
  std::vector<varda::protools::ExportSource> sources;
  std::optional<std::string> warning;
  std::optional<std::string> skipReason;
};

struct ScopeVerdict {
  std::optional<std::string> skipReason;
  std::optional<std::string> warning;
  friend bool operator==(const ScopeVerdict&, const ScopeVerdict&) = default;
};

// One row of a print's solo set: the names it solos and, for a print bounced track by track, its
// track.
struct SoloRow {
  std::vector<std::string> names;
  std::optional<varda::protools::Track> track;
};

// The files of a print bounced track by track: one per track of `tracks`, in order, and the tracks
// left out because they have no clip (their names as the session spells them).
struct TrackByTrackPlan {
  std::vector<varda::protools::Track> tracks;
  std::vector<std::string> withoutClips;
};

class PrintSourcePlanning final {
 public:
  PrintSourcePlanning() = delete;

  // The route is the print's routeOutput, else its inheritedSource, else the export's routeOutput
  // (none: no sources, no texts; the run asks for the session default). Its scrubbed name is looked
  // up among `liveOutputs` (ProToolsNameMatching::resolvedMixSourceName): found, one source under
  // the live spelling. Not found: with no live outputs, or for the print's own route, one source
  // under the scrubbed name; for an inherited route the skip reason "mix source '{name}' (required
  // by category '{first category}'|this print) is not assigned to any track in the session —
  // skipped rather than bouncing the main mix under this name"; for the export's route no source
  // and the warning "mix source '{name}' is not assigned to any track in the session — bounced from
  // the session's main output instead". Typed bus for a bus route, output otherwise.
  static MixSourceVerdict sources(const Print& print, const ExportData& data,
                                  const std::vector<std::string>& liveOutputs);

  // A print without a route of its own and with exactly one category that has a route: that route
  // (its live spelling, else its scrubbed name), typed output for an output route and bus
  // otherwise. Absent in every other case.
  static std::optional<varda::protools::ExportSource> fallbackBus(const Print& print,
                                                                  const std::vector<std::string>& liveOutputs);

  // n tracks, p present: n > 0 and p = 0 skips ("none of its {n} track(s) are in the open
  // session"); 0 < p < n warns ("{n-p} of {n} track(s) not in the open session — bounced without
  // them"); p >= n neither. n = 0: neither without categories, else the skip reason "no track in the
  // open session belongs to {category names joined by ", "}".
  static ScopeVerdict scopeVerdict(const Print& print, const std::vector<varda::protools::Track>& presentTracks);

  // Whether one of `tracks`, typed as the first session track of its exact name (else by its own
  // type), is an aux input, a basic folder or a routing folder. False for an empty list.
  static bool isolatesNonSources(const std::vector<varda::protools::Track>& tracks,
                                 const std::vector<varda::protools::Track>& sessionTracks);

  // What a print bounced track by track makes a file of, from its present tracks. A track that makes
  // sound itself (typed as the first session track of its exact name, else by its own type) stands
  // for itself. With `io` (a solo print whose routing was read) an aux input or folder stands for
  // the tracks that make sound among the rows it climbs to (ProToolsSoloSources::soloSources), so a
  // folder's file never repeats its members' files; it stands for itself only when none of the
  // print's rows reaches a track that makes sound (the run then captures the category bus or skips
  // the print), and so does every row without `io`. Each track comes once, first come first. With
  // `arrangement` (the session's clips) a track that makes sound itself (audio, MIDI or instrument)
  // that it lists without a single clip is left out and named in `withoutClips`: its file could
  // only be silence. A track the arrangement does not list is kept.
  static TrackByTrackPlan trackByTrack(const std::vector<varda::protools::Track>& presentTracks,
                                       const std::vector<varda::protools::Track>& sessionTracks,
                                       const TrackIOByName* io,
                                       const std::vector<varda::protools::SessionTrackImport>* arrangement);

  // The plain expansion of one solo name: the name alone.
  static std::vector<std::string> plainExpansion(const std::string& name);
  // The climbing expansion: what ProToolsSoloSources::soloSources reaches from the one name.
  static std::vector<std::string> climbingExpansion(const std::string& name,
                                                    const std::vector<varda::protools::Track>& sessionTracks,
                                                    const TrackIOByName& io);
  // A row with a track belongs when the track's name is in `names`; one without, when any of its
  // names is.
  static bool rowBelongs(const SoloRow& row, const std::unordered_set<std::string>& names);
  // The live outputs joined by " | ", for the mix-source log line's "pool:[...]".
  static std::string poolText(const std::vector<std::string>& liveOutputs);
  // The names traced from, joined by ", ", for the soloing log line's "climbed from [...]".
  static std::string climbText(const std::vector<std::string>& names);

  // Every track's input and output as the Edit window shows them, with the closed folders (basic
  // and routing) opened for the read by one scripting call and closed again by another (failures
  // of either ignored), and, with a `visibility`, the hidden tracks shown for the read and hidden
  // again after it (on every way out, a stop included), recorded in `journal` meanwhile. Logs the
  // strips read, the folders opened, the tracks shown and the time taken on `clock`. Never fails;
  // an empty map when nothing could be read.
  static TrackIOByName readSoloRouting(const std::vector<varda::protools::Track>& liveTracks,
                                       varda::protools::PTSLClient& client, DAWRouteDiscovery& routeDiscovery,
                                       const platform::Clock& clock, std::stop_token stop,
                                       TrackVisibility* visibility = nullptr, IsolationJournal* journal = nullptr);

  // The tracks that pass their input on (active aux inputs and routing folders) whose input and
  // output `io` lacks: while there are any, a bus that seems to reach nothing may reach a mix
  // source through them.
  static std::vector<std::string> unreadHops(const std::vector<varda::protools::Track>& sessionTracks,
                                             const TrackIOByName& io);
};

// The session's default mix source for one export run: read from the route catalogue (through
// DAWRouteDiscovery::discoverAllRoutes, which holds the process-wide I/O Setup gate for the read)
// on the first call only, and remembered, an absent answer too. RouteResolver::defaultMixSource
// chooses; the source is named by the route's scrubbed name and typed bus for a bus, output
// otherwise. One object per run, used on the run's thread.
class SessionDefaultMixSource {
 public:
  explicit SessionDefaultMixSource(DAWRouteDiscovery& routeDiscovery) : routeDiscovery_(routeDiscovery) {}

  std::optional<varda::protools::ExportSource> get(std::stop_token stop);
  // Whether the catalogue was asked for already in this run.
  bool wasRead() const { return read_; }

 private:
  DAWRouteDiscovery& routeDiscovery_;
  bool read_ = false;
  std::optional<varda::protools::ExportSource> source_;
};

}  // namespace orvin2
