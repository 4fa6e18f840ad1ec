/*
 * Works out from plain values what blocks a run, which tracks an organize deletes, folds or
 * reorders, which tempo and meter are set, and what the confirmation and the queue say. The
 * functions keep no state, and isOrganize selects between the two kinds of run. Editor tracks are
 * matched to the loaded session by sourceName, compared exactly. confirmationMessage() words
 * results the caller has already obtained from the other rules.
 */
#include "Orvin2PanelUI/Screens/Import/ImportRunRules.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsStereoCombine.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

namespace {

// As a set, so tracks sharing a sourceName count once in the lookups.
std::set<std::string> sourceNames(const std::vector<orvin::editor::Track>& tracks) {
  std::set<std::string> names;
  for (const auto& track : tracks) names.insert(track.sourceName);
  return names;
}

// Only a count of 1 drops the "s": 0 gives "0 tracks", 1 gives "1 track". The plural is a bare
// "s", so pass only words that form it that way.
std::string counted(std::size_t count, std::string_view singular) {
  return std::to_string(count) + " " + std::string(singular) + (count == 1 ? "" : "s");
}

}  // namespace

std::string ImportRunRules::destinationBlockReason(bool isOrganize) {
  return isOrganize ? "No Pro Tools session open." : "Destination incomplete.";
}

// The first reason that applies wins: with neither tracks nor a destination, the missing tracks
// are reported.
std::optional<std::string> ImportRunRules::commitBlockReason(bool hasTracks, bool isOrganize, bool isDestinationReady,
                                                             bool isPlacementIncomplete) {
  if (!hasTracks) return isOrganize ? "No tracks to organize." : "No tracks to import.";
  if (!isDestinationReady) return destinationBlockReason(isOrganize);
  if (isPlacementIncomplete) return "Placement incomplete.";
  return std::nullopt;
}

std::vector<std::string> ImportRunRules::tracksToDelete(const std::vector<orvin::editor::Track>& tracks,
                                                        const std::vector<std::string>& loadedAudioTrackNames,
                                                        const std::vector<StereoTrackPair>& loadedStereoPairs,
                                                        bool isOrganize) {
  // An import never deletes tracks.
  if (!isOrganize) return {};
  const std::set<std::string> kept = sourceNames(tracks);
  std::vector<std::string> result;
  for (const auto& name : loadedAudioTrackNames) {
    if (kept.contains(name)) continue;
    // One loaded name can expand to several Pro Tools tracks. Each is added, so the count in the
    // confirmation is that of the expanded names.
    for (auto& member : ProToolsStereoCombine::expand(name, loadedStereoPairs)) result.push_back(std::move(member));
  }
  return result;
}

// Puts the loaded tracks back into session order, unless their order in the editor has changed
// since loading. Example: the session has A, B, C, the editor listed C, A, B once loaded and now
// holds C, X, A, B. The loaded tracks sit in slots 0, 2 and 3 in their loaded order, so they are
// sorted into those slots, giving A, X, B, C. Had the editor held A, X, C, B, it would be returned
// unchanged.
std::vector<orvin::editor::Track> ImportRunRules::organizeTrackOrder(std::vector<orvin::editor::Track> tracks,
                                                                   const std::vector<std::string>& loadedEditorOrder,
                                                                   const std::vector<std::string>& loadedSessionOrder,
                                                                   bool isOrganize) {
  if (!isOrganize || loadedEditorOrder.empty()) return tracks;
  std::map<std::string, std::size_t> sessionPlace;
  // The size is read before the insertion, which numbers the names from 0. A repeated name keeps
  // its first place and uses up no number: A, B, A, C gives A 0, B 1, C 2.
  for (const auto& name : loadedSessionOrder) sessionPlace.emplace(name, sessionPlace.size());
  const std::set<std::string> loadedNames(loadedEditorOrder.begin(), loadedEditorOrder.end());
  // The slots the loaded tracks hold now, and those tracks as the editor lists them.
  std::vector<std::size_t> slots;
  std::vector<std::string> listed;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const std::string& name = tracks[i].sourceName;
    // A track missing from either list keeps its slot. Requiring a session place here also ensures
    // that at() in the sort below finds every name.
    if (!loadedNames.contains(name) || !sessionPlace.contains(name)) continue;
    slots.push_back(i);
    listed.push_back(name);
  }
  // The same tracks as they were listed once loaded (a track removed since has no say).
  const std::set<std::string> present(listed.begin(), listed.end());
  std::vector<std::string> asLoaded;
  for (const auto& name : loadedEditorOrder) {
    if (present.contains(name)) asLoaded.push_back(name);
  }
  // A different order is taken as a rearrangement and stands. Repeats count too: if two tracks now
  // share a sourceName that was listed once, the lists differ and nothing moves.
  if (listed != asLoaded) return tracks;

  std::vector<orvin::editor::Track> loaded;
  loaded.reserve(slots.size());
  for (const std::size_t slot : slots) loaded.push_back(tracks[slot]);
  // Stable, so tracks with the same sourceName keep their order among themselves.
  std::stable_sort(loaded.begin(), loaded.end(), [&](const orvin::editor::Track& a, const orvin::editor::Track& b) {
    return sessionPlace.at(a.sourceName) < sessionPlace.at(b.sourceName);
  });
  // The slots ascend and match `loaded` one to one, so each is refilled exactly once and the
  // tracks between them stay put.
  for (std::size_t k = 0; k < slots.size(); ++k) tracks[slots[k]] = std::move(loaded[k]);
  return tracks;
}

// Keeps the loaded pairs whose base is still the sourceName of an editor track, in their loaded
// order. An import folds none.
std::vector<StereoTrackPair> ImportRunRules::stereoPairsToFold(const std::vector<orvin::editor::Track>& tracks,
                                                               const std::vector<StereoTrackPair>& loadedStereoPairs,
                                                               bool isOrganize) {
  if (!isOrganize) return {};
  const std::set<std::string> kept = sourceNames(tracks);
  std::vector<StereoTrackPair> result;
  for (const auto& pair : loadedStereoPairs) {
    if (kept.contains(pair.base)) result.push_back(pair);
  }
  return result;
}

std::optional<double> ImportRunRules::resolvedSessionTempoBPM(bool linkedBPM, bool gridIsMusical, double bpm,
                                                              bool isTempoBelieved) {
  // All three must hold: the tempo is linked, the grid is musical and the tempo is believed. The
  // meter below does not depend on the last one.
  if (!linkedBPM || !gridIsMusical || !isTempoBelieved) return std::nullopt;
  return bpm;
}

std::optional<SessionMeter> ImportRunRules::resolvedSessionMeter(bool linkedBPM, bool gridIsMusical,
                                                                 std::int64_t beats, std::int64_t noteValue) {
  if (!linkedBPM || !gridIsMusical) return std::nullopt;
  // 4/4 gives no meter, so neither the payload nor the confirmation mentions one, while 3/4 is
  // passed on.
  if (beats == 4 && noteValue == 4) return std::nullopt;
  SessionMeter meter;
  // Zero and negative values are raised to 1, so 0/8 becomes 1/8.
  meter.beats = std::max<std::int64_t>(beats, 1);
  meter.noteValue = std::max<std::int64_t>(noteValue, 1);
  return meter;
}

// Builds one sentence per effect and leaves out those that do not apply. With 5 tracks, 3 of them
// routed, a tempo of 119.5, a 3/4 meter and Kick and Snare to delete, the first sentence is
// followed by "2 without routing. Sets the session tempo to 120 BPM. Sets the meter to 3/4.
// Deletes 2 tracks from Pro Tools: Kick, Snare."
std::string ImportRunRules::confirmationMessage(std::string_view destinationSummary, ImportationType importType,
                                                PlaceTracksType placeTracks, std::size_t routedTracks,
                                                std::size_t trackCount, std::optional<double> sessionTempoBPM,
                                                const std::optional<SessionMeter>& sessionMeter,
                                                const std::vector<std::string>& tracksToDelete) {
  std::vector<std::string> sentences;
  sentences.push_back(platform::CaseMapping::capitalizedFirst(destinationSummary) + " at " +
                      std::string(platform::label(importType)) + ", placed " +
                      std::string(platform::label(placeTracks)) + ".");
  // The comparison also protects the unsigned subtraction, which would wrap around if routedTracks
  // were the larger.
  if (routedTracks < trackCount) sentences.push_back(std::to_string(trackCount - routedTracks) + " without routing.");
  if (sessionTempoBPM) {
    // Pro Tools is given the tempo as a whole number, halves rounded away from zero.
    sentences.push_back("Sets the session tempo to " + std::to_string(std::llround(*sessionTempoBPM)) + " BPM.");
  }
  if (sessionMeter) {
    sentences.push_back("Sets the meter to " + std::to_string(sessionMeter->beats) + "/" +
                        std::to_string(sessionMeter->noteValue) + ".");
  }
  std::string names;
  if (!tracksToDelete.empty()) {
    const std::string count = counted(tracksToDelete.size(), "track");
    // Up to three names fit into the sentence. From four on, they follow the whole message, one
    // per line; each brings its own line break, which is why `names` is appended after the
    // sentences are joined.
    if (tracksToDelete.size() > 3) {
      sentences.push_back("Deletes " + count + " from Pro Tools.");
      for (const auto& name : tracksToDelete) names += "\n" + name;
    } else {
      sentences.push_back("Deletes " + count + " from Pro Tools: " + platform::joined(tracksToDelete, ", ") + ".");
    }
  }
  return platform::joined(sentences, " ") + names;
}

std::string ImportRunRules::confirmationTitle(bool isOrganize) {
  return isOrganize ? "Organize a Pro Tools session?" : "Import into Pro Tools?";
}

std::string ImportRunRules::primaryButtonTitle(bool isOrganize, std::size_t trackCount) {
  return std::string(isOrganize ? "Organize " : "Import ") + counted(trackCount, "Track");
}

// An organize uses the open session's name as it is, and "Organize" only when there is no session.
// An import trims its file name first, so one made up of blanks also becomes "Orvin Import".
std::string ImportRunRules::queueJobTitle(bool isOrganize, const std::optional<std::string>& openSessionName,
                                          std::string_view sessionFileName) {
  if (isOrganize) return openSessionName.value_or("Organize");
  const std::string trimmed = platform::CharacterSet::whitespacesAndNewlines().trim(sessionFileName);
  return trimmed.empty() ? "Orvin Import" : trimmed;
}

std::string ImportRunRules::jobSubtitle(std::size_t trackCount) { return counted(trackCount, "track"); }

}  // namespace orvin2
