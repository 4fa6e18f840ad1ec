/*
 * Works out which template track to copy for each set of imported tracks and which copies must
 * change width, and reads the session's track list with retries. Tracks refer to their parents by
 * name, so folder membership is found by following names upwards through a lookup built from the
 * list. Apart from the retrying read, which calls the client and pauses, results depend only on
 * the arguments.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateMatcherRecords.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/Joined.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

namespace pt = varda::protools;

namespace {

bool recordsIsFolder(pt::TrackType type) {
  return type == pt::TrackType::basicFolder || type == pt::TrackType::routingFolder;
}

// The first audio track, in session order, whose chain of parents reaches `folder`.
std::optional<pt::Track> recordsFirstAudioMember(std::string_view folder, const std::vector<pt::Track>& tracks) {
  // emplace keeps the first entry, so when two tracks share a name the parent of the earlier one
  // counts for both.
  std::map<std::string, std::string, std::less<>> parentOf;
  for (const pt::Track& track : tracks) parentOf.emplace(track.name, track.parent);
  for (const pt::Track& track : tracks) {
    if (track.type != pt::TrackType::audio) continue;
    // Names already visited on this climb. A name that comes round again ends the loop, so parents
    // that refer to each other cannot hang the search.
    std::set<std::string, std::less<>> met;
    auto step = parentOf.find(track.name);
    std::string current = step == parentOf.end() ? std::string() : step->second;
    while (!current.empty() && met.insert(current).second) {
      // Comparing at each level finds members at any depth: for folder Drums, an audio track Snare
      // inside Shells inside Drums climbs Shells, then Drums, and matches.
      if (current == folder) return track;
      step = parentOf.find(current);
      if (step == parentOf.end()) break;
      current = step->second;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<ProToolsTemplateMatcherRecords::Group> ProToolsTemplateMatcherRecords::groups(
    const std::vector<Request>& requests) {
  std::vector<Group> result;
  for (const Request& request : requests) {
    if (request.templateName.empty() || request.track.empty()) continue;
    auto group = std::find_if(result.begin(), result.end(),
                              [&](const Group& candidate) { return candidate.templateName == request.templateName; });
    // insert may move the whole vector, so the iterator it returns replaces the old one. The push
    // below then serves both a new and an existing group.
    if (group == result.end()) group = result.insert(result.end(), Group{.templateName = request.templateName});
    group->tracks.push_back(request.track);
  }
  return result;
}

std::optional<pt::Track> ProToolsTemplateMatcherRecords::seed(std::string_view templateName,
                                                              const std::vector<pt::Track>& tracks) {
  auto candidate =
      std::find_if(tracks.begin(), tracks.end(), [&](const pt::Track& track) { return track.name == templateName; });
  // The exact pass covers the whole list before letter case is ignored: asked for "drums", a later
  // "drums" wins over an earlier "Drums".
  if (candidate == tracks.end()) {
    candidate = std::find_if(tracks.begin(), tracks.end(), [&](const pt::Track& track) {
      return platform::CaseInsensitive::equal(track.name, templateName);
    });
  }
  if (candidate == tracks.end()) return std::nullopt;
  if (candidate->type == pt::TrackType::audio) return *candidate;
  // Uses the folder's name as listed, not the requested one: parents are compared exactly, so a
  // request matched only by ignoring case would find no members.
  if (recordsIsFolder(candidate->type)) return recordsFirstAudioMember(candidate->name, tracks);
  return std::nullopt;
}

// Compares each import's width with the seed's. With a stereo seed, a mono import sends its copy
// to toMono and a stereo import adds nothing; with a seed that is neither mono nor stereo, both
// kinds ask for a conversion.
ProToolsTemplateMatcherRecords::WidthPlan ProToolsTemplateMatcherRecords::widthPlan(const std::vector<Pair>& pairs,
                                                                                    pt::TrackFormat seedFormat) {
  WidthPlan plan;
  for (const Pair& pair : pairs) {
    switch (pair.incoming.format) {
      case pt::TrackFormat::mono:
        if (seedFormat != pt::TrackFormat::mono) plan.toMono.push_back(pair.duplicate.name);
        break;
      case pt::TrackFormat::stereo:
        if (seedFormat != pt::TrackFormat::stereo) plan.toStereo.push_back(pair.duplicate.name);
        break;
      // Reported under the import's name, not the copy's, and no conversion is planned, so that
      // copy keeps the width it was made with.
      case pt::TrackFormat::unknown:
      case pt::TrackFormat::other:
        plan.unreadable.push_back(pair.incoming.name);
        break;
    }
  }
  return plan;
}

std::optional<std::vector<pt::Track>> ProToolsTemplateMatcherRecords::trackListWithRetry(pt::PTSLClient& ptsl,
                                                                                         platform::Sleeper& sleeper,
                                                                                         int attempts,
                                                                                         std::uint64_t delayMs,
                                                                                         std::stop_token stop) {
  // Zero or a negative count still gives one read. With 3 attempts and a 500 ms delay, a session
  // that never answers costs three reads and 1500 ms of pauses.
  const int total = std::max(attempts, 1);
  for (int attempt = 1; attempt <= total; ++attempt) {
    try {
      return ptsl.getTrackList();
    } catch (...) {
      Log::automation().notice("templateMatch: track list read failed (attempt {}/{}): {}", attempt, total,
                               varda::protools::describeError(std::current_exception()));
    }
    try {
      sleeper.sleepFor(std::chrono::milliseconds(delayMs), stop);
    } catch (const platform::CancellationError&) {
      // A stopped job shortens the pause; the attempts go on.
    }
  }
  return std::nullopt;
}

std::string ProToolsTemplateMatcherRecords::warningList(const std::vector<std::string>& names) {
  return platform::joined(names, ", ");
}

std::string ProToolsTemplateMatcherRecords::logList(const std::vector<std::string>& names) {
  return platform::joined(names, " | ");
}

}  // namespace orvin2
