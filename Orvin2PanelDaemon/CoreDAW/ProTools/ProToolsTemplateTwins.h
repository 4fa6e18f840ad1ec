// ProToolsTemplateTwins: a stem that meets an empty track of its own name lands on that track.
//
// A session made from a template holds empty tracks the user prepared (Kick, Snare, Bass DI, Lead
// Vocal, each routed and coloured). The workstation refuses a second track of a name, so an
// imported "Kick" comes in as "Kick 1" beside the empty "Kick", which is never what the user
// meant. After the job's tracks are imported and named, meet() moves each such stem's clips onto
// the session's empty track of its name and deletes the emptied import: the track keeps what the
// template gave it (its name, folder and colour) and now holds the stem's audio. The import's later
// steps (routing, Strip Silence, pan, height) then work on that track: a stem routed to its
// category's bus re-sets the output the template gave the track, and a route the user chose
// otherwise is honoured.
//
// Who meets whom (meetings, pure):
//   - names are compared by their name key (CreatedTrackAssignment::nameKey: the name less a
//     trailing channel-format tag, lower-cased), so "kick" meets "Kick" and the track keeps the
//     template's spelling;
//   - the track must be an audio track that was in the session before the stems came (not one of
//     the job's own imports) and hold no clips; a track that already holds audio is not an empty
//     twin, and the stem keeps its numbered name;
//   - a clip does not paste across widths: a twin of the stem's channel width is taken first; one
//     of the other width (mono against stereo) is given the stem's width first, as template
//     matching gives its copies, and keeps its name, folder, output and colour; other widths
//     (multichannel) meet nobody;
//   - each track takes one stem: of two stems of one name the first, in the job's order, meets it;
//   - in match-template mode a stem whose chosen template track is another track is left to the
//     template matching (it asked for a copy of that track);
//   - a stem the job keeps out of every routing folder (placing tracks in their routing folders,
//     it is routed where no folder takes it) keeps its own track beside the others.
//
// Names that are near but not the same ("Lead Vocal Voice" and "Lead Vocal", "Overhead" and
// "Overheads") do not meet: the name key is the only rule, as in template matching. The job says
// which empty track stayed empty beside such a stem (nearMisses), so that the user can move the
// audio or rename the stem.
//
// Failure behaviour (meet): never throws but for a stopped job (platform::CancellationError,
// before a move); a track list or clip listing that cannot be read meets nobody; a clip move that
// does not land leaves the stem as imported with a warning; an emptied import that will not go is
// reported in a warning and the stem counts as met (its audio is on the template's track).
//
// Threads: made per job on the job's thread over the job's context, whose collaborators must
// outlive it. The moves and deletions take the workstation gate themselves.
#pragma once

#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2Shared/Models/Import/ClipRenaming.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

class ProToolsTemplateTwins {
 public:
  // A track of the session that was there before the stems came.
  struct Existing {
    std::string name;
    varda::protools::TrackType type = varda::protools::TrackType::audio;
    varda::protools::TrackFormat format = varda::protools::TrackFormat::unknown;
    // The clips on it; absent when the session's listing does not show the track.
    std::optional<std::size_t> clips;
    friend bool operator==(const Existing&, const Existing&) = default;
  };

  // One track the job imported: the name the stem asked for, the name the track got, its width and,
  // in match-template mode, the template track chosen for it.
  struct Imported {
    std::string wanted;
    std::string track;
    varda::protools::TrackFormat format = varda::protools::TrackFormat::unknown;
    std::optional<std::string> templateTrack;
    // Kept out of every routing folder by the job's placement.
    bool outsideFolders = false;
    friend bool operator==(const Imported&, const Imported&) = default;
  };

  // The import `imported` goes onto the session's track `target`, which first takes the width
  // `width` when it is given.
  struct Meeting {
    std::string imported;
    std::string target;
    std::optional<varda::protools::TrackFormat> width;
    friend bool operator==(const Meeting&, const Meeting&) = default;
  };

  // The session's empty track `target` stayed empty beside the import `imported`, whose name is
  // near its own.
  struct NearMiss {
    std::string imported;
    std::string target;
    friend bool operator==(const NearMiss&, const NearMiss&) = default;
  };

  // Followed by the target's name, kMoveFailedMiddle, the import's name and kMoveFailedSuffix.
  static constexpr std::string_view kMoveFailedPrefix = "Template track \u201C";
  static constexpr std::string_view kMoveFailedMiddle = "\u201D: the audio couldn\u2019t be moved onto it, so it stays on \u201C";
  static constexpr std::string_view kMoveFailedSuffix = "\u201D.";
  // Followed by the target's name, kWidthFailedMiddle, the import's name and kWidthFailedSuffix.
  static constexpr std::string_view kWidthFailedMiddle =
      "\u201D stayed empty: its channel width couldn\u2019t be changed to the stem\u2019s, so \u201C";
  static constexpr std::string_view kWidthFailedSuffix = "\u201D keeps a track of its own.";
  // Followed by the target's name, kNearMissMiddle, the import's name and kNearMissSuffix.
  static constexpr std::string_view kNearMissMiddle = "\u201D stayed empty beside \u201C";
  static constexpr std::string_view kNearMissSuffix =
      "\u201D: their names differ, so the stem has a track of its own. Move its audio there or rename one of them.";
  // Instead of kMoveFailedSuffix when the clips did not come back either.
  static constexpr std::string_view kMoveLostSuffix =
      "\u201D \u2014 check both tracks: the clips may be only on the clipboard (Edit \u25B8 Undo brings them back).";
  // Followed by what the workstation answered: the session's tracks could not be read twice.
  static constexpr std::string_view kUnreadPrefix =
      "The session\u2019s tracks couldn\u2019t be read, so the stems stay beside any empty tracks of their names: ";
  // Followed by the import's name, kNotDeletedMiddle, the target's name and kNotDeletedSuffix.
  static constexpr std::string_view kNotDeletedPrefix = "The emptied track \u201C";
  static constexpr std::string_view kNotDeletedMiddle = "\u201D couldn\u2019t be deleted \u2014 its audio is now on \u201C";
  static constexpr std::string_view kNotDeletedSuffix = "\u201D; delete it by hand.";

  explicit ProToolsTemplateTwins(ProToolsJobContext context);

  // Who meets whom, in the order of `imported` (see the type comment); `existing` in session order.
  static std::vector<Meeting> meetings(const std::vector<Imported>& imported, const std::vector<Existing>& existing);

  // The empty audio tracks of `existing` that no meeting of `met` takes and whose name is near an
  // unmet import's: one name key is the other followed by more words ("lead vocal" and "lead
  // vocal voice"), or the two differ only by a final "s" ("overhead" and "overheads"). One per
  // track, the first such import in order; the imports meetings() leaves out on purpose (another
  // template track chosen, kept out of the folders) take part in none.
  static std::vector<NearMiss> nearMisses(const std::vector<Imported>& imported, const std::vector<Existing>& existing,
                                          const std::vector<Meeting>& met);

  // Reads the session, moves each meeting's clips and deletes the emptied imports. With clips named
  // after their tracks, a moved clip named after the import is renamed after its new track. The
  // result maps each met import's name to its new track's name; warnings are appended.
  std::map<std::string, std::string> meet(const std::vector<Imported>& imported, ClipRenaming clipRenaming,
                                          std::vector<std::string>& warnings, std::stop_token stop = {}) const;

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2
