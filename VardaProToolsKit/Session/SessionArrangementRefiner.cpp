#include "VardaProToolsKit/Session/SessionArrangementRefiner.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varda::protools {
namespace {

// Clip-list entries by name, each group in clip-list order.
using EntriesByName = std::unordered_map<std::string, std::vector<const PTSLClip*>>;

// How far an entry's timeline start lies from `startTime`; an entry without one is as far as can be.
double distance(const PTSLClip& entry, double startTime) {
  return entry.timelineStart ? std::fabs(*entry.timelineStart - startTime) : std::numeric_limits<double>::max();
}

// The entry whose timeline start lies nearest `startTime`: only a strictly nearer entry displaces the
// one chosen so far, so the earliest of equally near entries wins.
const PTSLClip& nearestEntry(const std::vector<const PTSLClip*>& group, double startTime) {
  const PTSLClip* chosen = group.front();
  double chosenDistance = distance(*chosen, startTime);
  for (std::size_t index = 1; index < group.size(); ++index) {
    const double candidate = distance(*group[index], startTime);
    if (candidate < chosenDistance) {
      chosen = group[index];
      chosenDistance = candidate;
    }
  }
  return *chosen;
}

SessionClipImport refined(const SessionClipImport& clip, const PTSLClip& entry) {
  SessionClipImport result = clip;
  if (entry.sourceStart) result.sourceStart = *entry.sourceStart;
  if (const auto length = entry.duration()) result.duration = length;
  return result;
}

}  // namespace

std::vector<SessionTrackImport> SessionArrangementRefiner::refine(const std::vector<SessionTrackImport>& tracks,
                                                                  const std::vector<PTSLClip>& clipList) {
  EntriesByName entries;
  for (const PTSLClip& entry : clipList) entries[entry.name].push_back(&entry);

  std::vector<SessionTrackImport> result;
  result.reserve(tracks.size());
  for (const SessionTrackImport& track : tracks) {
    SessionTrackImport refinedTrack{.name = track.name, .clips = {}};
    refinedTrack.clips.reserve(track.clips.size());
    for (const SessionClipImport& clip : track.clips) {
      const auto group = entries.find(clip.clipName);
      if (group == entries.end()) {
        refinedTrack.clips.push_back(clip);
      } else {
        refinedTrack.clips.push_back(refined(clip, nearestEntry(group->second, clip.startTime)));
      }
    }
    result.push_back(std::move(refinedTrack));
  }
  return result;
}

}  // namespace varda::protools
