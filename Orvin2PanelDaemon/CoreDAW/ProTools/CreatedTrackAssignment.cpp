/*
 * Works out which newly created track belongs to which imported file, and what each should then be
 * called. matchBatch derives candidate names per instrument, has assignCreatedTracks pair them by
 * name and, where the leftovers balance, by position, then has the final names made distinct from
 * those in use. Names are compared through nameKey on both sides. The remaining functions stand
 * apart: one classifies a typed timeline position, the others keep a single running warning about
 * duplicate identifiers.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/CreatedTrackAssignment.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <unordered_set>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackRename.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Import/TrackNameDedupe.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {
namespace {

using varda::protools::PTSLTimelineLocationType;

// Whether every user-perceived character of `text` is numeric; false for an empty text.
bool allNumeric(std::string_view text) {
  const auto characters = platform::Graphemes::split(text);
  return !characters.empty() && std::all_of(characters.begin(), characters.end(), [](const std::string& character) {
    return platform::CharacterProperties::isNumber(character);
  });
}

std::unordered_set<std::string> candidateKeys(const std::vector<std::string>& candidates) {
  std::unordered_set<std::string> keys;
  for (const std::string& candidate : candidates) keys.insert(CreatedTrackAssignment::nameKey(candidate));
  return keys;
}

// The full name is tried first, so a file whose own name ends in a number, such as "Loop.2", still
// matches before that ending is taken for an index.
bool isHit(std::string_view createdName, const std::unordered_set<std::string>& keys) {
  return keys.contains(CreatedTrackAssignment::nameKey(createdName)) ||
         keys.contains(CreatedTrackAssignment::nameKey(CreatedTrackAssignment::withoutImportIndex(createdName)));
}

}  // namespace

// Strips trailing numeric parts repeatedly: "Kick.01.02" becomes "Kick.01", then "Kick". "Kick.L"
// and "Kick." stay as they are, since the part after the dot is not numeric, and a leading dot is
// kept so that the result is never emptied by stripping.
std::string CreatedTrackAssignment::withoutImportIndex(std::string_view name) {
  std::string current(name);
  for (;;) {
    const std::size_t dot = current.rfind('.');
    if (dot == std::string::npos || dot == 0) return current;
    const std::string_view after = std::string_view(current).substr(dot + 1);
    if (!allNumeric(after)) return current;
    current.resize(dot);
  }
}

std::string CreatedTrackAssignment::nameKey(std::string_view name) {
  return platform::CaseMapping::lowercased(ProToolsNameMatching::strippingFormatTag(name));
}

// Only the last extension is dropped from the path, so "Kick.01.wav" gives "Kick.01". The order
// has no effect on matching, because the candidates become a set of keys.
std::vector<std::string> CreatedTrackAssignment::candidates(const Instrument& instrument) {
  return {std::filesystem::path(instrument.filePath).stem().string(), instrument.oldName, instrument.name};
}

// Files choose in order, and each takes the first free track that matches, so no track is given
// out twice. With two files named "Kick" and tracks "Kick" and "Kick.01", the first file gets
// "Kick" and the second "Kick.01". The result has one slot per file, empty where no track could be
// given.
std::vector<std::optional<std::size_t>> CreatedTrackAssignment::assignCreatedTracks(
    const std::vector<std::vector<std::string>>& predictedNames, const std::vector<std::string>& availableNames) {
  std::vector<std::optional<std::size_t>> assignment(predictedNames.size());
  std::vector<std::size_t> remaining(availableNames.size());
  for (std::size_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
  std::vector<std::size_t> unmatched;

  for (std::size_t item = 0; item < predictedNames.size(); ++item) {
    const auto keys = candidateKeys(predictedNames[item]);
    const auto hit = std::find_if(remaining.begin(), remaining.end(),
                                  [&](std::size_t track) { return isHit(availableNames[track], keys); });
    if (hit == remaining.end()) {
      unmatched.push_back(item);
      continue;
    }
    assignment[item] = *hit;
    // Erasing keeps the rest in creation order, which the pairing by position below relies on. If
    // files 1 and 2 and tracks 0 and 2 are left over, file 1 gets track 0 and file 2 gets track 2.
    remaining.erase(hit);
  }

  // By position only when every leftover file has exactly one leftover track to go with it.
  if (unmatched.size() == remaining.size()) {
    for (std::size_t i = 0; i < unmatched.size(); ++i) assignment[unmatched[i]] = remaining[i];
  }
  return assignment;
}

bool CreatedTrackAssignment::matchesPredictedName(std::string_view createdName,
                                                  const std::vector<std::string>& candidates) {
  return isHit(createdName, candidateKeys(candidates));
}

// Pairings follow instrument order but leave out instruments without a track, whose names are
// appended to `skipped`. An index into the pairings is therefore not an instrument index; each
// pairing carries its own in `item`.
CreatedTrackAssignment::BatchMatch CreatedTrackAssignment::matchBatch(const std::vector<Instrument>& instruments,
                                                                      const std::vector<std::string>& createdNames,
                                                                      const std::set<std::string>& usedNames,
                                                                      std::vector<std::string>& skipped) {
  std::vector<std::vector<std::string>> predicted;
  predicted.reserve(instruments.size());
  for (const Instrument& instrument : instruments) predicted.push_back(candidates(instrument));
  const auto assignment = assignCreatedTracks(predicted, createdNames);

  std::vector<bool> claimed(createdNames.size(), false);
  std::size_t unassigned = 0;
  for (const auto& slot : assignment) {
    if (slot) claimed[*slot] = true;
    else ++unassigned;
  }
  if (unassigned > 0) {
    std::vector<std::string> unidentified;
    for (std::size_t i = 0; i < createdNames.size(); ++i) {
      if (!claimed[i]) unidentified.push_back(createdNames[i]);
    }
    Log::automation().error(
        "importAudio: no confident track match for {} of {} file(s) — Pro Tools created {} track(s), {} of them "
        "unidentifiable [{}]. Leaving Pro Tools' own naming on those: renaming a track on a guess is what puts one "
        "instrument's name on another's audio.",
        unassigned, instruments.size(), createdNames.size(), unidentified.size(),
        platform::joined(unidentified, " | "));
  }

  BatchMatch match;
  for (std::size_t item = 0; item < instruments.size(); ++item) {
    const Instrument& instrument = instruments[item];
    if (!assignment[item]) {
      Log::automation().error("importAudio: no track for instrument '{}' (candidates [{}]) — skipping", instrument.name,
                              platform::joined(predicted[item], " | "));
      skipped.push_back(instrument.name);
      continue;
    }
    const std::size_t slot = *assignment[item];
    // The assignment does not record how a pair was found, so the name test is repeated here to
    // tell a pairing by position from one by name.
    if (!matchesPredictedName(createdNames[slot], predicted[item])) {
      Log::automation().notice(
          "importAudio: '{}' matched positionally to '{}' (no name match; instrument order == creation order was "
          "the only evidence)",
          instrument.name, createdNames[slot]);
    }
    match.pairings.push_back({item, createdNames[slot], slot});
  }

  // The paired tracks give up their current names, so those do not count as taken.
  std::set<std::string> taken = usedNames;
  std::vector<std::string> wanted;
  for (const Pairing& pairing : match.pairings) {
    // All paired tracks must leave the set before the names are made distinct below; otherwise a
    // track already bearing its wanted name would clash with itself. The erasing works on a copy,
    // so the caller's set is unchanged.
    taken.erase(pairing.track);
    wanted.push_back(ProToolsTrackRename::cleanName(instruments[pairing.item].name));
  }
  match.finalNames = TrackNameDedupe::names(wanted, std::vector<std::string>(taken.begin(), taken.end()));
  return match;
}

// Classifies the text by its punctuation and passes it on trimmed but otherwise unaltered. Blank
// text, or text fitting no form, gives nothing.
std::optional<varda::protools::TimelineLocation> CreatedTrackAssignment::spotTimelineLocation(std::string_view text) {
  std::string trimmed = platform::CharacterSet::whitespaces().trim(text);
  if (trimmed.empty()) return std::nullopt;
  const auto separators = std::count_if(trimmed.begin(), trimmed.end(), [](char c) { return c == ':' || c == ';'; });

  PTSLTimelineLocationType type;
  // The order of the tests matters, as a bar position may also contain a dot. "1|2.5" is bars and
  // beats, "01:00:00:00" with three separators is time code, "1:30.5" and "12.5" are minutes and
  // seconds, and "48000" is samples.
  if (trimmed.find('|') != std::string::npos) {
    type = PTSLTimelineLocationType::barsBeats;
  } else if (separators >= 2) {
    type = PTSLTimelineLocationType::timeCode;
  } else if (separators == 1 || trimmed.find('.') != std::string::npos) {
    type = PTSLTimelineLocationType::minSecs;
  } else if (allNumeric(trimmed)) {
    type = PTSLTimelineLocationType::samples;
  } else {
    return std::nullopt;
  }
  return varda::protools::TimelineLocation{type, std::move(trimmed)};
}

std::string CreatedTrackAssignment::duplicateIdentifierWarning(long long count) {
  return std::to_string(count) + " " + std::string(kDuplicateIdentifierSentence);
}

// Keeps one warning for the whole list by adding to the count at its front: a warning that starts
// with 3, folded with 2 more files, is rewritten to start with 5. Zero or negative counts leave
// the list alone.
void CreatedTrackAssignment::foldDuplicateIdentifierWarning(long long files, std::vector<std::string>& warnings) {
  if (files <= 0) return;
  const auto existing = std::find_if(warnings.begin(), warnings.end(), [](const std::string& warning) {
    return warning.ends_with(kDuplicateIdentifierSentence);
  });
  if (existing == warnings.end()) {
    warnings.push_back(duplicateIdentifierWarning(files));
    return;
  }
  const std::string_view firstWord = std::string_view(*existing).substr(0, existing->find(' '));
  long long previous = 0;
  const auto [end, error] = std::from_chars(firstWord.data(), firstWord.data() + firstWord.size(), previous);
  // The first word must be a number in full; if it is not, or does not fit, the count restarts
  // from `files` alone.
  if (error != std::errc() || end != firstWord.data() + firstWord.size()) previous = 0;
  *existing = duplicateIdentifierWarning(previous + files);
}

}  // namespace orvin2
