/*
 * Turns a print's routes and track list into what can be captured from the open session. Route
 * names are matched against the outputs in use, so that a source goes out under the session's own
 * spelling; tracks are matched by exact name, and the first session track of a name decides its
 * type. The routing map that readSoloRouting returns is the input for climbingExpansion,
 * unreadHops and, where given, trackByTrack, so the read comes before them. The planning functions
 * hold no state between calls, while SessionDefaultMixSource keeps its one answer for the run.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PrintSourcePlanning.h"

#include <fmt/format.h>

#include <map>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Orvin2Shared/ProTools/ProToolsSoloSources.h"
#include "Orvin2Shared/ProTools/RouteResolver.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

using varda::protools::ExportSource;
using varda::protools::PTSLExportSourceType;
using varda::protools::Track;
using varda::protools::TrackType;

namespace {

// How a mix source chosen for a print is typed: only a bus is sent as a bus.
PTSLExportSourceType mixSourceType(const RouteOutput& route) {
  return route.type == RouteOutputType::bus ? PTSLExportSourceType::bus : PTSLExportSourceType::output;
}

// How a category's bus is typed: only an output path is sent as an output.
PTSLExportSourceType categoryBusType(const RouteOutput& route) {
  // Differs from mixSourceType just for a route that is neither bus nor output: such a route
  // becomes a bus here and an output there.
  return route.type == RouteOutputType::output ? PTSLExportSourceType::output : PTSLExportSourceType::bus;
}


bool isFolderType(TrackType type) { return type == TrackType::basicFolder || type == TrackType::routingFolder; }

}  // namespace

MixSourceVerdict PrintSourcePlanning::sources(const Print& print, const ExportData& data,
                                              const std::vector<std::string>& liveOutputs) {
  // The origin is kept beside the route because it decides what a name missing from the live
  // outputs means: sent anyway, skipped, or replaced by the main output with a warning.
  enum class Origin { print, inherited, exportData };
  const RouteOutput* route = nullptr;
  Origin origin = Origin::print;
  // The first route present wins, and the pointer refers into `print` or `data` without a copy. A
  // print route therefore hides an inherited one even when its name turns out not to be live.
  if (print.routeOutput) {
    route = &*print.routeOutput;
  } else if (print.inheritedSource) {
    route = &*print.inheritedSource;
    origin = Origin::inherited;
  } else if (data.routeOutput) {
    route = &*data.routeOutput;
    origin = Origin::exportData;
  }
  if (route == nullptr) return {};

  const std::string name = RouteOutput::scrubbedName(route->name);
  if (std::optional<std::string> live = ProToolsNameMatching::resolvedMixSourceName(name, liveOutputs)) {
    return {.sources = {ExportSource{mixSourceType(*route), *live}}, .warning = {}, .skipReason = {}};
  }
  // An empty list gives nothing to judge the name by, so it is not taken as proof that the route
  // is unused. A route set on the print itself is also sent as written, and neither case produces
  // a text.
  if (liveOutputs.empty() || origin == Origin::print) {
    return {.sources = {ExportSource{mixSourceType(*route), name}}, .warning = {}, .skipReason = {}};
  }
  if (origin == Origin::inherited) {
    // Just the first category is named, even when the print has several.
    const std::string owner =
        print.categories.empty() ? std::string("this print")
                                 : fmt::format("category '{}'", print.categories.front().categoryName);
    return {.sources = {},
            .warning = {},
            .skipReason = fmt::format("mix source '{}' (required by {}) is not assigned to any track in the "
                                      "session \u2014 skipped rather than bouncing the main mix under this name",
                                      name, owner)};
  }
  // What remains here is the export's own route: empty sources with a warning, which sets it apart
  // from the silent empty verdict returned when there was no route at all.
  return {.sources = {},
          .warning = fmt::format("mix source '{}' is not assigned to any track in the session \u2014 bounced "
                                 "from the session's main output instead",
                                 name),
          .skipReason = {}};
}

std::optional<ExportSource> PrintSourcePlanning::fallbackBus(const Print& print,
                                                             const std::vector<std::string>& liveOutputs) {
  // With two or more categories there is no single bus that could stand for the whole print, so
  // none is offered.
  if (print.routeOutput || print.categories.size() != 1 || !print.categories.front().routeOutput) return std::nullopt;
  const RouteOutput& route = *print.categories.front().routeOutput;
  const std::string name = RouteOutput::scrubbedName(route.name);
  std::optional<std::string> live = ProToolsNameMatching::resolvedMixSourceName(name, liveOutputs);
  // Unlike in sources, a name that is not live still yields a source here, under its scrubbed
  // spelling and without a warning.
  return ExportSource{categoryBusType(route), live ? *live : name};
}

ScopeVerdict PrintSourcePlanning::scopeVerdict(const Print& print, const std::vector<Track>& presentTracks) {
  const std::size_t total = print.tracks.size();
  const std::size_t present = presentTracks.size();
  if (total == 0) {
    if (print.categories.empty()) return {};
    std::vector<std::string> names;
    for (const ExportCategory& category : print.categories) names.push_back(category.categoryName);
    return {.skipReason = "no track in the open session belongs to " + platform::joined(names, ", "), .warning = {}};
  }
  if (present == 0) {
    return {.skipReason = fmt::format("none of its {} track(s) are in the open session", total), .warning = {}};
  }
  // Testing for at least `total` before the subtraction keeps the unsigned difference from
  // wrapping round. With 5 tracks planned and 3 present the code passes on and warns "2 of 5
  // track(s) not in the open session".
  if (present >= total) return {};
  return {.skipReason = {},
          .warning = fmt::format("{} of {} track(s) not in the open session \u2014 bounced without them",
                                 total - present, total)};
}

bool PrintSourcePlanning::isolatesNonSources(const std::vector<Track>& tracks, const std::vector<Track>& sessionTracks) {
  std::map<std::string, TrackType> sessionTypes;
  // emplace leaves an existing entry alone, so of two session tracks with the same name the first
  // one gives the type.
  for (const Track& track : sessionTracks) sessionTypes.emplace(track.name, track.type);
  for (const Track& track : tracks) {
    const auto found = sessionTypes.find(track.name);
    const TrackType type = found != sessionTypes.end() ? found->second : track.type;
    if (type == TrackType::aux || isFolderType(type)) return true;
  }
  return false;
}

TrackByTrackPlan PrintSourcePlanning::trackByTrack(const std::vector<Track>& presentTracks,
                                                    const std::vector<Track>& sessionTracks, const TrackIOByName* io,
                                                    const std::vector<varda::protools::SessionTrackImport>* arrangement) {
  // The map holds pointers into `sessionTracks`, which must stay unchanged during the call. Tracks
  // taken through it are copied into `candidates`.
  std::map<std::string, const Track*> sessionByName;
  for (const Track& track : sessionTracks) sessionByName.emplace(track.name, &track);
  const auto typeOf = [&](const Track& track) {
    const auto found = sessionByName.find(track.name);
    return found != sessionByName.end() ? found->second->type : track.type;
  };
  bool reachesSound = false;
  if (io) {
    std::vector<std::string> names;
    for (const Track& track : presentTracks) names.push_back(track.name);
    // Asked once for all present tracks together, not per row. If one row reaches a sounding
    // track, a folder that reaches none adds no file at all instead of standing for itself.
    reachesSound = ProToolsSoloSources::soloSources(names, sessionTracks, *io).sourceCount > 0;
  }

  std::vector<Track> candidates;
  std::unordered_set<std::string> taken;
  const auto take = [&](const Track& track) {
    if (taken.insert(track.name).second) candidates.push_back(track);
  };
  for (const Track& track : presentTracks) {
    // Without `io`, reachesSound stays false and this branch takes every row, which is what keeps
    // the dereference of `io` below from being reached with null. Example: for the rows A and a
    // folder that climbs to A and B, A is taken first, the folder then adds only B, and the plan
    // is A, B.
    if (ProToolsSoloSources::makesSoundItself(typeOf(track)) || !reachesSound) {
      take(track);
      continue;
    }
    for (const std::string& name : ProToolsSoloSources::soloSources({track.name}, sessionTracks, *io).names) {
      const auto found = sessionByName.find(name);
      if (found != sessionByName.end() && ProToolsSoloSources::makesSoundItself(found->second->type)) {
        take(*found->second);
      }
    }
  }

  TrackByTrackPlan plan;
  std::map<std::string, bool> hasClips;
  if (arrangement) {
    for (const varda::protools::SessionTrackImport& track : *arrangement) {
      // Entries sharing a name are merged with "or": one of them having a clip is enough to keep
      // the track, whatever order they come in.
      hasClips[track.name] = hasClips[track.name] || !track.clips.empty();
    }
  }
  for (Track& track : candidates) {
    const auto listed = hasClips.find(track.name);
    // Whatever the kind (audio, MIDI, instrument), a track listed without a clip has nothing to
    // play: its file could only be silence. Folders and aux inputs standing for themselves carry
    // what reaches them, not clips of their own, and stay.
    if (ProToolsSoloSources::makesSoundItself(typeOf(track)) && listed != hasClips.end() && !listed->second) {
      plan.withoutClips.push_back(track.name);
    } else {
      plan.tracks.push_back(std::move(track));
    }
  }
  return plan;
}

std::vector<std::string> PrintSourcePlanning::plainExpansion(const std::string& name) { return {name}; }

std::vector<std::string> PrintSourcePlanning::climbingExpansion(const std::string& name,
                                                                const std::vector<Track>& sessionTracks,
                                                                const TrackIOByName& io) {
  return ProToolsSoloSources::soloSources({name}, sessionTracks, io).names;
}

bool PrintSourcePlanning::rowBelongs(const SoloRow& row, const std::unordered_set<std::string>& names) {
  // A row that has a track is judged by that track alone; a match among its other names does not
  // count.
  if (row.track) return names.contains(row.track->name);
  for (const std::string& name : row.names) {
    if (names.contains(name)) return true;
  }
  return false;
}

std::string PrintSourcePlanning::poolText(const std::vector<std::string>& liveOutputs) {
  return platform::joined(liveOutputs, " | ");
}

std::string PrintSourcePlanning::climbText(const std::vector<std::string>& names) { return platform::joined(names, ", "); }

TrackIOByName PrintSourcePlanning::readSoloRouting(const std::vector<Track>& liveTracks,
                                                   varda::protools::PTSLClient& client,
                                                   DAWRouteDiscovery& routeDiscovery, const platform::Clock& clock,
                                                   std::stop_token stop, TrackVisibility* visibility,
                                                   IsolationJournal* journal) {
  const platform::Clock::TimePoint started = clock.now();
  std::vector<std::string> closedFolders;
  std::vector<std::string> hidden;
  for (const Track& track : liveTracks) {
    if (isFolderType(track.type) && !track.isOpen) closedFolders.push_back(track.name);
    if (track.isHidden) hidden.push_back(track.name);
  }
  // Emptying the list without a `visibility` switches off every later step on hidden tracks, so
  // the null pointer is not used.
  if (!visibility) hidden.clear();
  // Opening and closing are best effort: a folder left closed only hides its members' strips.
  // The closing call ignores a stop request so that a cancelled run still leaves the folders as it
  // found them.
  const auto setOpen = [&](bool open) {
    try {
      client.setTrackOpenState(closedFolders, open, open ? stop : std::stop_token());
    } catch (const std::exception& error) {
      Log::automation().info("export routing for solo sources: couldn't {} the closed folders: {}",
                             open ? "open" : "close", error.what());
    }
  };
  // The hidden tracks have no strip: they are shown for the read through the Tracks list and hidden
  // again whatever happens (a stop included), the journal holding them meanwhile so that a helper
  // that dies here hides them at its next start.
  std::size_t shownForRead = 0;
  const auto hideAgain = [&] {
    if (hidden.empty()) return;
    const TrackVisibility::Change change = visibility->setShown(hidden, false, std::stop_token());
    // Tracks that were hidden and tracks the list no longer shows are both finished with and leave
    // the journal. With 4 hidden, 2 done as asked and 1 not listed, 3 are forgotten and the fourth
    // stays recorded.
    std::vector<std::string> done = change.asAsked;
    done.insert(done.end(), change.notListed.begin(), change.notListed.end());
    if (journal) journal->forgetHidden(done);
    if (done.size() < hidden.size()) {
      Log::automation().error("export routing for solo sources: not every track shown for the read could be hidden "
                              "again ({} of {}); they stay recorded to be hidden at the next job",
                              done.size(), hidden.size());
    }
  };
  if (!closedFolders.empty()) setOpen(true);
  TrackIOByName io;
  try {
    if (!hidden.empty()) {
      // Recorded before the first track is shown: in the other order, a helper dying in between
      // would leave tracks visible with no record of them.
      if (journal) journal->recordHidden(hidden);
      const TrackVisibility::Change change = visibility->setShown(hidden, true, stop);
      shownForRead = change.asAsked.size();
      if (shownForRead < hidden.size()) {
        Log::automation().error("export routing for solo sources: {} of {} hidden track(s) could not be shown for "
                                "the read: their routes stay unknown",
                                hidden.size() - shownForRead, hidden.size());
      }
      if (!change.listRead) {
        // Nothing was pressed, so there is nothing to hide again.
        if (journal) journal->forgetHidden(hidden);
        // An empty list makes hideAgain return at once, on the normal way out as well as after an
        // exception from the read.
        hidden.clear();
      }
    }
    io = routeDiscovery.trackIOReading(stop).value;
  } catch (...) {
    // The session is put back in reverse order, tracks hidden first and folders closed after,
    // before the exception goes on to the caller. If showing the tracks was what threw, the whole
    // list is hidden again, since it is not known how many had appeared.
    hideAgain();
    if (!closedFolders.empty()) setOpen(false);
    throw;
  }
  hideAgain();
  if (!closedFolders.empty()) setOpen(false);

  const double seconds = std::chrono::duration<double>(clock.now() - started).count();
  Log::automation().notice(
      "export routing for solo sources: {} strip(s) read, {} closed folder(s) opened and closed again, {} hidden "
      "track(s) shown and hidden again, in {:.3f} s",
      io.size(), closedFolders.size(), shownForRead, seconds);
  return io;
}

std::vector<std::string> PrintSourcePlanning::unreadHops(const std::vector<Track>& sessionTracks,
                                                         const TrackIOByName& io) {
  std::vector<std::string> unread;
  for (const Track& track : sessionTracks) {
    // A basic folder is left out because it carries no signal, unlike an aux input or a routing
    // folder. An inactive track passes nothing on either, so its missing routing does not count as
    // unread.
    const bool passesOn = track.type == TrackType::aux || track.type == TrackType::routingFolder;
    if (passesOn && !track.isInactive && !io.contains(track.name)) unread.push_back(track.name);
  }
  return unread;
}

std::optional<ExportSource> SessionDefaultMixSource::get(std::stop_token stop) {
  if (read_) return source_;
  // Set before the read, so that a catalogue read is started at most once per object. If it
  // throws, later calls return the still empty source without asking again.
  read_ = true;
  const std::vector<RouteOutput> routes = routeDiscovery_.discoverAllRoutes(stop).value;
  if (std::optional<RouteOutput> route = RouteResolver::defaultMixSource(routes)) {
    source_ = ExportSource{mixSourceType(*route), RouteOutput::scrubbedName(route->name)};
    Log::automation().notice("export: session default mix source '{}' (mapped to '{}')", source_->name,
                             route->mappedOutput.value_or(""));
  } else {
    Log::automation().error(
        "export: no bus in I/O Setup is mapped to a real output ({} path(s) read) \u2014 prints without a mix "
        "source will be skipped",
        routes.size());
  }
  return source_;
}

}  // namespace orvin2
