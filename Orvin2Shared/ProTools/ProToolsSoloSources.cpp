/*
 * Answers solo and mute questions by walking a graph of tracks, folders and buses in two
 * directions. SoloWalk goes down from sources to whatever feeds them; PathWalk goes up from rows
 * towards the mix sources. Both collect lower-cased keys, and the public functions then run over
 * the session's tracks to turn keys back into names in session order. The preview and heard-track
 * functions build on soloSources, combining its key sets by intersection or subtraction. The walks
 * keep pointers into the caller's tracks and I/O map, so they must not outlive the call that
 * creates them.
 */
#include "Orvin2Shared/ProTools/ProToolsSoloSources.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {
namespace {

using varda::protools::Track;
using varda::protools::TrackType;
using KeySet = std::unordered_set<std::string>;

std::string soloKey(std::string_view name) { return platform::CaseMapping::lowercased(name); }

// A track without a known output feeds nothing. Handing the resolver a single candidate turns its
// search into a yes or no answer.
bool outputFeedsBus(const std::string& bus, const std::optional<std::string>& output) {
  return output.has_value() && ProToolsNameMatching::resolvedMixSourceName(bus, {*output}).has_value();
}

// The state of one walk: the session indexed by key and the I/O map re-keyed the same way.
class SoloWalk {
 public:
  // The maps hold pointers into `tracks` and `io`, so both must stay alive and unchanged during
  // the walk. memberKeys_ keeps every track, even those whose key is already taken in trackByKey_.
  SoloWalk(const std::vector<Track>& tracks, const TrackIOByName& io) {
    memberKeys_.reserve(tracks.size());
    for (const Track& track : tracks) {
      trackByKey_.emplace(soloKey(track.name), &track);  // the first track of a key wins
      memberKeys_.push_back({soloKey(track.parent), soloKey(track.name)});
    }
    for (const auto& [name, trackIO] : io) ioByKey_.emplace(soloKey(name), &trackIO);
  }

  // Depth-first walk with an explicit stack. A key enters `reached` before it is pushed, so it is
  // expanded at most once and a bus cycle ends. The result includes the sources' own keys, even
  // those that match no track; the caller filters them.
  KeySet reach(const std::vector<std::string>& sources) {
    KeySet reached;
    std::vector<std::string> stack;
    for (const std::string& source : sources) {
      std::string key = soloKey(source);
      if (reached.insert(key).second) stack.push_back(std::move(key));
    }
    while (!stack.empty()) {
      const std::string key = std::move(stack.back());
      stack.pop_back();
      // A track that makes sound ends its branch: what feeds its input is not followed. A key
      // without a track is not stopped here, so it can still be expanded through its I/O entry.
      if (const auto track = trackByKey_.find(key); track != trackByKey_.end() && ProToolsSoloSources::makesSoundItself(track->second->type)) {
        continue;
      }
      for (const auto& [parentKey, memberKey] : memberKeys_) {
        if (parentKey == key) visit(memberKey, reached, stack);
      }
      visitBusFeeders(key, reached, stack);
    }
    return reached;
  }

 private:
  static void visit(std::string key, KeySet& reached, std::vector<std::string>& stack) {
    if (reached.insert(key).second) stack.push_back(std::move(key));
  }

  // Looks up the input of the reached key and visits every I/O entry whose output resolves to it.
  // A missing input, or one that is empty after scrubbing, has no feeders.
  void visitBusFeeders(const std::string& key, KeySet& reached, std::vector<std::string>& stack) const {
    const auto entry = ioByKey_.find(key);
    if (entry == ioByKey_.end() || !entry->second->input) return;
    const std::string bus = soloKey(RouteOutput::scrubbedName(*entry->second->input));
    if (bus.empty()) return;
    for (const auto& [feederKey, trackIO] : ioByKey_) {
      if (outputFeedsBus(bus, trackIO->output)) visit(feederKey, reached, stack);
    }
  }

  // Per session track, in session order: the key of its folder and its own key.
  std::vector<std::pair<std::string, std::string>> memberKeys_;
  std::unordered_map<std::string, const Track*> trackByKey_;
  std::unordered_map<std::string, const TrackIO*> ioByKey_;
};

// Whether a row of this kind passes on what arrives at its input.
bool takesItsInput(TrackType type) { return type == TrackType::aux || type == TrackType::routingFolder; }

// The walk up from soloed rows to the mix sources: each row's output leads to the aux inputs and
// routing folders whose input it feeds, and each row to the folder it sits in.
class PathWalk {
 public:
  PathWalk(const std::vector<Track>& tracks, const TrackIOByName& io, const std::vector<std::string>& mixSources)
      : mixSources_(mixSources) {
    for (const Track& track : tracks) trackByKey_.emplace(soloKey(track.name), &track);  // the first wins
    for (const auto& [name, trackIO] : io) ioByKey_.emplace(soloKey(name), &trackIO);
    // Must run after ioByKey_ is filled, because it reads each row's input from there. Inactive
    // rows are left out, so climb never regards them as taking a bus further.
    for (const Track& track : tracks) {
      if (!takesItsInput(track.type) || track.isInactive) continue;
      const auto entry = ioByKey_.find(soloKey(track.name));
      if (entry == ioByKey_.end() || !entry->second->input) continue;
      const std::string input = RouteOutput::scrubbedName(*entry->second->input);
      if (!input.empty()) hops_.emplace_back(input, soloKey(track.name));
    }
  }

  // Adds the rows above `start` to `path`; the bus where its way ends when no way reaches a mix
  // source and its output is known, else nothing.
  std::optional<std::string> climb(const std::string& start, KeySet& path) const {
    // `seen` is new for each start row, while `path` is shared by all of them. Testing against
    // `path` instead would stop a second row at a hop the first had already added, and it would
    // wrongly seem not to reach a mix source.
    KeySet seen{soloKey(start)};
    std::vector<std::string> stack{soloKey(start)};
    bool reached = false;
    // The first output met, for a way that only goes round a cycle of buses.
    std::optional<std::string> firstOutput;
    std::optional<std::string> deadEnd;
    while (!stack.empty()) {
      const std::string key = std::move(stack.back());
      stack.pop_back();
      const auto visit = [&](const std::string& next) {
        // Unknown, master and inactive rows are neither added nor climbed further.
        if (!usable(next) || !seen.insert(next).second) return;
        path.insert(next);
        stack.push_back(next);
      };
      if (const std::optional<std::string> output = outputOf(key)) {
        if (!firstOutput) firstOutput = *output;
        // An output that reaches a mix source is not followed through hops_, but the walk goes on,
        // so the folders around the row are still added.
        if (reachesMixSource(*output)) {
          reached = true;
        } else {
          bool taken = false;
          for (const auto& [input, hop] : hops_) {
            if (!outputFeedsBus(input, output)) continue;
            // Set even when the hop was seen before, so a cycle is not a dead end. If A feeds Bus
            // 1, taken by B, which feeds Bus 2, taken by C, which feeds Bus 1 again, no dead end
            // is recorded and the fallback reports Bus 1.
            taken = true;
            visit(hop);
          }
          if (!taken && !deadEnd) deadEnd = *output;
        }
      }
      if (const auto track = trackByKey_.find(key); track != trackByKey_.end() && !track->second->parent.empty()) {
        visit(soloKey(track->second->parent));
      }
    }
    // One way that arrives is enough, whatever other branches did. Without any known output there
    // is no bus to name, so nothing is reported.
    if (reached || !firstOutput) return std::nullopt;
    return deadEnd ? deadEnd : firstOutput;
  }

 private:
  bool usable(const std::string& key) const {
    const auto track = trackByKey_.find(key);
    return track != trackByKey_.end() && track->second->type != TrackType::master && !track->second->isInactive;
  }

  // An output that scrubs to an empty name counts as unknown, so it can neither reach a mix source
  // nor become a dead end.
  std::optional<std::string> outputOf(const std::string& key) const {
    const auto entry = ioByKey_.find(key);
    if (entry == ioByKey_.end() || !entry->second->output) return std::nullopt;
    std::string output = RouteOutput::scrubbedName(*entry->second->output);
    if (output.empty()) return std::nullopt;
    return output;
  }

  bool reachesMixSource(const std::string& output) const {
    return std::any_of(mixSources_.begin(), mixSources_.end(),
                       [&](const std::string& source) { return outputFeedsBus(source, output); });
  }

  // A reference, not a copy: the caller's list must outlive the walk.
  const std::vector<std::string>& mixSources_;
  std::unordered_map<std::string, const Track*> trackByKey_;
  std::unordered_map<std::string, const TrackIO*> ioByKey_;
  // Per aux input and routing folder: its scrubbed input bus and its key.
  std::vector<std::pair<std::string, std::string>> hops_;
};

KeySet keysOf(const std::vector<std::string>& names) {
  KeySet keys;
  for (const std::string& name : names) keys.insert(soloKey(name));
  return keys;
}

// The keys of the solo set of `names`: what `reached` means for the panel-side questions.
KeySet reachedKeys(const std::vector<std::string>& names, const std::vector<Track>& tracks, const TrackIOByName& io) {
  // Using soloSources instead of the raw walk removes masters, inactive tracks and keys without a
  // track before the sets are combined.
  return keysOf(ProToolsSoloSources::soloSources(names, tracks, io).names);
}

std::vector<std::string> printTrackNames(const Print& print) {
  std::vector<std::string> names;
  names.reserve(print.tracks.size());
  for (const Track& track : print.tracks) names.push_back(track.name);
  return names;
}

}  // namespace

bool ProToolsSoloSources::makesSoundItself(TrackType type) {
  return type == TrackType::audio || type == TrackType::instrument || type == TrackType::midi;
}

ProToolsSoloSources::SoloSet ProToolsSoloSources::soloSources(const std::vector<std::string>& sources,
                                                              const std::vector<Track>& tracks,
                                                              const TrackIOByName& io) {
  const KeySet reached = SoloWalk(tracks, io).reach(sources);
  SoloSet result;
  // The walk itself passes through inactive folders and auxes; they are dropped only here, so what
  // feeds them can still be listed. Tracks that share a reached key are all listed and counted.
  for (const Track& track : tracks) {
    if (track.type == TrackType::master || track.isInactive || !reached.contains(soloKey(track.name))) continue;
    result.names.push_back(track.name);
    if (ProToolsSoloSources::makesSoundItself(track.type)) ++result.sourceCount;
  }
  return result;
}

ProToolsSoloSources::SoloPath ProToolsSoloSources::soloPath(const std::vector<std::string>& rows,
                                                            const std::vector<Track>& tracks, const TrackIOByName& io,
                                                            const std::vector<std::string>& mixSources) {
  const PathWalk walk(tracks, io, mixSources);
  SoloPath result;
  KeySet path;
  // All rows add to the same `path`, and each can contribute one dead end, spelled as the caller
  // gave it.
  for (const std::string& row : rows) {
    if (std::optional<std::string> bus = walk.climb(row, path)) {
      result.deadEnds.push_back(SoloPath::DeadEnd{.track = row, .bus = std::move(*bus)});
    }
  }
  const KeySet starts = keysOf(rows);
  KeySet listed;
  for (const Track& track : tracks) {
    const std::string key = soloKey(track.name);
    // A start row can lie above another start row and so be in `path`; it is removed because the
    // caller already solos it. `listed` lets only the first track of a key through.
    if (path.contains(key) && !starts.contains(key) && listed.insert(key).second) result.names.push_back(track.name);
  }
  return result;
}

std::optional<std::string> ProToolsSoloSources::capturedBus(const Print& print) {
  // The route output takes precedence even when it is the main output: the function then returns
  // nothing and does not fall back to the inherited source.
  const std::optional<RouteOutput>& route = print.routeOutput ? print.routeOutput : print.inheritedSource;
  if (!route) return std::nullopt;
  std::string scrubbed = RouteOutput::scrubbedName(route->name);
  if (scrubbed.empty() || scrubbed == kMainOutput) return std::nullopt;
  return scrubbed;
}

// Names come in the map's iteration order, not session order. The callers here only use them as
// the sources of a new walk, where order does not matter.
std::vector<std::string> ProToolsSoloSources::feeders(const std::string& bus, const TrackIOByName& io) {
  std::vector<std::string> names;
  for (const auto& [name, trackIO] : io) {
    if (outputFeedsBus(bus, trackIO.output)) names.push_back(name);
  }
  return names;
}

ProToolsSoloSources::Isolation ProToolsSoloSources::previewIsolation(const Print& print,
                                                                     const std::vector<Track>& tracks,
                                                                     const TrackIOByName& io) {
  const std::vector<std::string> named = printTrackNames(print);
  // A mute print with names ends here, with the names as the print spells them and without a look
  // at its bus or the session.
  if (!print.isSetSoloExport && !named.empty()) return Isolation{.names = named, .useSolo = false};
  KeySet heard;
  const std::optional<std::string> bus = capturedBus(print);
  if (!bus) {
    if (named.empty()) return Isolation{};
    heard = reachedKeys(named, tracks, io);
  } else {
    heard = reachedKeys(feeders(soloKey(*bus), io), tracks, io);
    if (!named.empty()) {
      const KeySet fromNamed = reachedKeys(named, tracks, io);
      // Keeps what both feeds the bus and is reached by the named tracks. If the bus gives kick,
      // snare and bass, and a named folder gives drums, kick and snare, then kick and snare
      // remain; the folder itself goes because it is not among the feeders.
      std::erase_if(heard, [&fromNamed](const std::string& key) { return !fromNamed.contains(key); });
    }
  }
  Isolation result{.names = {}, .useSolo = true};
  for (const Track& track : tracks) {
    if (heard.contains(soloKey(track.name))) result.names.push_back(track.name);
  }
  return result;
}

std::vector<Track> ProToolsSoloSources::heardTracks(const Print& print, const std::vector<Track>& tracks,
                                                    const TrackIOByName& io) {
  const std::vector<std::string> named = printTrackNames(print);
  KeySet heard;
  KeySet muted;
  // A solo print with names is decided by those names alone; its captured bus is not consulted in
  // this branch.
  if (print.isSetSoloExport && !named.empty()) {
    heard = reachedKeys(named, tracks, io);
  } else {
    if (const std::optional<std::string> bus = capturedBus(print)) {
      heard = reachedKeys(feeders(soloKey(*bus), io), tracks, io);
    } else {
      for (const Track& track : tracks) heard.insert(soloKey(track.name));
    }
    // Muting works through the same walk, so naming a folder also silences its members and
    // whatever feeds it. Without names the set stays empty and nothing is taken away.
    if (!print.isSetSoloExport) muted = reachedKeys(named, tracks, io);
  }
  std::vector<Track> result;
  for (const Track& track : tracks) {
    const std::string key = soloKey(track.name);
    // The activity test is needed here because the branch without a bus puts every track's key in
    // `heard`, inactive ones included.
    if (ProToolsSoloSources::makesSoundItself(track.type) && !track.isInactive && heard.contains(key) && !muted.contains(key)) {
      result.push_back(track);
    }
  }
  return result;
}

}  // namespace orvin2
