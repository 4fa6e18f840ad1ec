// CreatedTrackAssignment: which track an Import call created belongs to which file of the batch,
// and the final, unique name each matched track gets; with the two small rules of an import
// request that sit beside it: the spot position's parse and the folding of the warning about files
// whose embedded unique identifier the workstation found already in the session.
//
// After an Import the workstation names the new tracks itself, from the file names, at times with a
// numeric index after a dot ("Kick.01") or a channel-format word in brackets ("Kick (Stereo)"). The
// group import knows only which tracks are new; it calls matchBatch to pair them with the batch's
// instruments, then renames each matched track to its final name. Nothing is paired on a guess:
// a track is paired with an instrument by name, or by position only when the instruments left over
// and the tracks left over are exactly as many; otherwise the leftovers stay unpaired, the
// instruments are listed as skipped and the tracks keep the workstation's names.
//
// Names are compared by their name key: ProToolsNameMatching::strippingFormatTag of the name,
// lower-cased. "Numeric" means Unicode's numeric characters ("²" and "٣" count).
//
// All functions are static and pure (matchBatch writes log lines); none touches the workstation,
// none fails; any thread may call them.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Import/Instrument.h"
#include "VardaProToolsKit/Messaging/Import/TimelineLocation.h"

namespace orvin2 {

class CreatedTrackAssignment final {
 public:
  CreatedTrackAssignment() = delete;

  // The sentence of the duplicate-identifier warning; the warning is a count, a space and this.
  static constexpr std::string_view kDuplicateIdentifierSentence =
      "file(s) carried a unique id already in the session \u2014 Pro Tools re-stamped them and may reuse an "
      "existing take instead of creating a new track";

  // One instrument paired with the created track it gets.
  struct Pairing {
    // The instrument's position in the batch.
    std::size_t item = 0;
    // The created track's name as the workstation gave it.
    std::string track;
    // The track's position among the created tracks.
    std::size_t slot = 0;
    friend bool operator==(const Pairing&, const Pairing&) = default;
  };

  // What matchBatch decided: the pairings in batch order and, beside each, its final name.
  struct BatchMatch {
    std::vector<Pairing> pairings;
    std::vector<std::string> finalNames;
    friend bool operator==(const BatchMatch&, const BatchMatch&) = default;
  };

  // `name` without the index suffixes the workstation appends: while the text after the last "."
  // is non-empty and all numeric, and that "." is not the first character, cut there.
  // "Kick.01.02" gives "Kick"; "Kick.L", ".01" and "Kick." stay.
  static std::string withoutImportIndex(std::string_view name);

  // The name key: the name less a trailing channel-format tag, lower-cased.
  static std::string nameKey(std::string_view name);

  // The names an instrument's track may come in under, in order: the stem of its file (last path
  // component less its extension), its old name, its name.
  static std::vector<std::string> candidates(const Instrument& instrument);

  // One optional index into `availableNames` (the created tracks, in the session's order) per item
  // of `predictedNames` (each item's candidates). Each item, in order, takes the first remaining
  // track whose name key, or else whose index-free name key, is one of its candidates' keys. The
  // items left without one get the tracks left over in order when both are equally many; else they
  // stay without.
  static std::vector<std::optional<std::size_t>> assignCreatedTracks(
      const std::vector<std::vector<std::string>>& predictedNames, const std::vector<std::string>& availableNames);

  // Whether `createdName` matches one of `candidates` by name (as a hit of assignCreatedTracks).
  static bool matchesPredictedName(std::string_view createdName, const std::vector<std::string>& candidates);

  // Pairs the batch's `instruments` with the tracks the Import created (`createdNames`, in the
  // session's order) and names each pairing uniquely (TrackNameDedupe::names of the cleaned names,
  // ProToolsTrackRename::cleanName, against `usedNames`, which already holds the created names,
  // less the paired tracks' current names). Instruments
  // left without a track are logged and their names appended to `skipped`; positional pairings are
  // logged as such.
  static BatchMatch matchBatch(const std::vector<Instrument>& instruments, const std::vector<std::string>& createdNames,
                               const std::set<std::string>& usedNames, std::vector<std::string>& skipped);

  // The timeline location of a spot position text (trimmed of spaces and tabs): "|" gives bars and
  // beats; two or more ":"/";" timecode; one ":"/";" or a "." minutes and seconds; all numeric
  // samples; anything else, and a blank text, nothing. The location is the trimmed text.
  static std::optional<varda::protools::TimelineLocation> spotTimelineLocation(std::string_view text);

  // The duplicate-identifier warning for `count` files.
  static std::string duplicateIdentifierWarning(long long count);

  // Adds `files` to the job's one duplicate-identifier warning: the first warning ending in the
  // sentence is replaced by one whose count is its own (its first word, 0 when not a number) plus
  // `files`; without one, a new warning is appended. Nothing for a count of 0 or less.
  static void foldDuplicateIdentifierWarning(long long files, std::vector<std::string>& warnings);
};

}  // namespace orvin2
