/*
 * Answers the preview's questions from its arguments alone, keeping nothing between calls. Track
 * matching here rests on one normalised form of a name, shared by the folder expansion, the
 * arrangement filter and the cache key, so the three agree on which names are the same. Transport
 * states are meant to pass through normalised() first, since isRolling() looks only at the kind
 * and counts an unread token as not rolling.
 */
#include "Orvin2PanelUI/Screens/Export/PrintPreviewRules.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "Orvin2PanelUI/Screens/Export/MarkerEndpointResolution.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {
namespace {

using varda::protools::PTSLTransportState;

constexpr std::string_view kLongPrefix = "TState_";
constexpr std::string_view kShortPrefix = "TS_";

std::string normalisedName(std::string_view name) {
  return platform::CaseMapping::lowercased(ProToolsNameMatching::strippingFormatTag(name));
}

// Keeps the order and the exact spelling, so previewInputsDiffer() reports a reordered or re-cased
// track list as a change.
std::vector<std::string> trackNames(const Print& print) {
  std::vector<std::string> names;
  for (const auto& track : print.tracks) names.push_back(track.name);
  return names;
}

// None covers three cases alike: the session's end, a marker that does not resolve, and a resolved
// marker with no entry in `startTimes`. The lookup goes by the resolved marker's number, which may
// differ from what the endpoint stored.
std::optional<std::string> markerTime(const MarkerEndpoint& endpoint, const std::vector<MarkerOption>& markers,
                                      const std::map<std::int64_t, std::string>& startTimes) {
  switch (endpoint.kind()) {
    case MarkerEndpoint::Kind::sessionStart: return "0";
    case MarkerEndpoint::Kind::sessionEnd: return std::nullopt;
    case MarkerEndpoint::Kind::marker: break;
  }
  const auto marker = resolveMarkerEndpoint(endpoint, markers);
  if (!marker) return std::nullopt;
  const auto found = startTimes.find(marker->number());
  if (found == startTimes.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::string PrintPreviewRules::clock(double seconds) {
  // Has to come before the cast, since converting NaN or infinity to an integer is undefined.
  if (!std::isfinite(seconds) || seconds < 0) return "0:00";
  // Rounding the total before splitting it lets a carry reach the minutes: 59.5 becomes 60 and
  // reads "1:00", never "0:60".
  const auto whole = static_cast<std::int64_t>(std::round(seconds));
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

std::string PrintPreviewRules::timeReadout(double elapsed, double length) {
  // Capping before formatting keeps a late playhead from passing the end: 12.3 of 10 reads "0:10 /
  // 0:10".
  if (length > 0) return clock(std::min(length, elapsed)) + " / " + clock(length);
  return clock(elapsed);
}

double PrintPreviewRules::progress(double elapsed, double length) {
  if (!(length > 0)) return 0;
  const double fraction = elapsed / length;
  // The negated test sends a NaN fraction to 0 along with negative ones. 30 of 120 gives 0.25, and
  // 150 of 120 is held at 1.
  if (!(fraction > 0)) return 0;
  return std::min(1.0, fraction);
}

bool PrintPreviewRules::playsFromSessionStart(const Print& print) {
  // A print with just one of its two times set also plays from the session start.
  return print.markerRange || print.startTime.empty() || print.stopTime.empty();
}

bool PrintPreviewRules::previewInputsDiffer(const Print& before, const Print& after) {
  return before.isSetSoloExport != after.isSetSoloExport || trackNames(before) != trackNames(after) ||
         before.startTime != after.startTime || before.stopTime != after.stopTime ||
         before.markerRange != after.markerRange;
}

PTSLTransportState PrintPreviewRules::normalised(const PTSLTransportState& state) {
  if (state.kind() != PTSLTransportState::Kind::other || !state.token().starts_with(kLongPrefix)) return state;
  // Swaps the seven characters of the long prefix for the short one and parses again. If the
  // result is still unknown, the original state is returned, so describe() logs the token as it
  // was received.
  const auto read =
      PTSLTransportState::fromToken(std::string(kShortPrefix) + state.token().substr(kLongPrefix.size()));
  return read.kind() == PTSLTransportState::Kind::other ? state : read;
}

bool PrintPreviewRules::isRolling(const PTSLTransportState& state) {
  switch (state.kind()) {
    case PTSLTransportState::Kind::playing:
    case PTSLTransportState::Kind::recording:
    case PTSLTransportState::Kind::playingHalfSpeed: return true;
    case PTSLTransportState::Kind::stopped:
    case PTSLTransportState::Kind::other: return false;
  }
  // Reached only by a value outside the listed kinds. With no default case, the compiler can warn
  // when a new kind is not handled.
  return false;
}

std::string PrintPreviewRules::describe(const PTSLTransportState& state) {
  switch (state.kind()) {
    case PTSLTransportState::Kind::stopped: return "stopped";
    case PTSLTransportState::Kind::playing: return "playing";
    case PTSLTransportState::Kind::recording: return "recording";
    case PTSLTransportState::Kind::playingHalfSpeed: return "playing (half speed)";
    case PTSLTransportState::Kind::other: break;
  }
  return state.token().empty() ? "unreadable body" : state.token();
}

// Walks the folder tree with a stack instead of recursion. Members are appended behind all the
// given names, and the last given name is expanded first: for A and B, both folders, the result is
// A, B, then B's members, then A's.
std::vector<std::string> PrintPreviewRules::expandingFolders(const std::vector<std::string>& names,
                                                             const std::vector<varda::protools::Track>& session) {
  std::unordered_map<std::string, std::vector<std::string>> members;
  for (const auto& track : session) {
    if (!track.parent.empty()) members[normalisedName(track.parent)].push_back(track.name);
  }
  if (members.empty()) return names;
  std::vector<std::string> result = names;
  std::set<std::string> seen;
  for (const auto& name : names) seen.insert(normalisedName(name));
  std::vector<std::string> work = names;
  while (!work.empty()) {
    // Copied, because pop_back() destroys the element.
    const std::string taken = work.back();
    work.pop_back();
    const auto found = members.find(normalisedName(taken));
    if (found == members.end()) continue;
    for (const auto& member : found->second) {
      // A name enters `seen` before it is queued, so it is expanded through this path at most
      // once; this also ends the loop when folders name each other as parent.
      if (!seen.insert(normalisedName(member)).second) continue;
      result.push_back(member);
      work.push_back(member);
    }
  }
  return result;
}

std::vector<varda::protools::SessionTrackImport> PrintPreviewRules::tracksNamed(
    const std::vector<varda::protools::SessionTrackImport>& arrangement, const std::vector<std::string>& names,
    bool wanted) {
  std::set<std::string> listed;
  for (const auto& name : names) listed.insert(normalisedName(name));
  std::vector<varda::protools::SessionTrackImport> result;
  for (const auto& track : arrangement) {
    // Tracks without clips are dropped whichever way `wanted` is set. With `wanted` false and no
    // names, every track that has clips is returned.
    if (!track.clips.empty() && listed.contains(normalisedName(track.name)) == wanted) result.push_back(track);
  }
  return result;
}

std::string PrintPreviewRules::clipMapKey(std::string_view prefix, const std::vector<std::string>& names) {
  std::vector<std::string> normalised;
  for (const auto& name : names) normalised.push_back(normalisedName(name));
  // Sorting makes the key independent of track order: "Bass" and "Ac" under "solo:" give
  // "solo:ac|bass" either way round. Repeated names are kept, so they do change the key.
  std::sort(normalised.begin(), normalised.end());
  return std::string(prefix) + fmt::format("{}", fmt::join(normalised, "|"));
}

PrintPreviewRules::ResolvedRange PrintPreviewRules::resolve(const MarkerRange& range,
                                                            const std::vector<MarkerOption>& markers,
                                                            const std::map<std::int64_t, std::string>& startTimes) {
  // The two ends resolve independently, so one can be none while the other has a time.
  return ResolvedRange{markerTime(range.start, markers, startTimes), markerTime(range.end, markers, startTimes)};
}

}  // namespace orvin2
