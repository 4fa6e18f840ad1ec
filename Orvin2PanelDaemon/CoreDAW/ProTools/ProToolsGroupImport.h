// ProToolsGroupImport: imports one group of files as new tracks, in as few Import calls as the
// workstation allows, and names, colours and collects the follow-up work of the tracks it created.
//
// Inside one Import call the workstation creates its tracks in the alphanumeric order of the file
// names and gives them one colour, and it would pair a left and a right file. So a group is cut into
// batches: runs of one colour (by the nearest default-palette cell), cut again where the file names
// stop ascending, cut again so that no batch holds both halves of a left/right pair ("Kick_L",
// "Kick_R"; "KickL"/"KickR" are no pair), and cut around every file the helper's audio library
// cannot open (ImportItem::libraryReadable), which goes alone. Each batch selects its placement track (the group's folder
// or anchor, then the previous batch's last track), imports, reads which tracks appeared, matches
// them to its instruments and names them uniquely, renames their clips, colours them, and appends
// routes, Strip Silence work, pans, template matches, preset swaps and the instrument each track
// became to the run's lists.
//
// Journal. Before each Import call the session's tracks and the call's files go into the job's
// import journal (when the context has one); once the call's tracks are named and their clips
// renamed, the tracks it made, with their clips as the session lists them, replace that entry.
//
// Colour. With no palette read through the scripting interface, the whole new selection is coloured
// once right after the Import call, but only once the track list shows that the call created
// tracks: with none, the selection is whatever the user had and is left alone.
//
// Files inside the helper's transient folders are always copied into the session
// (InstrumentImportPlan::operationKeepingFiles). A batch's normalised copies are removed once its
// Import call has returned, whether the workstation took them or not.
//
// Failures: a failed track-list read or rename ends the group with that error, passed on unchanged
// (cancellation included); what was appended so far stays. An Import call the workstation refuses
// (its audio drive full or read-only, say) is about that call's files: each file it created no
// track for is skipped with a warning carrying the workstation's reason, and the group goes on;
// an Import call that did not reach the workstation (no connection, no session) ends the group. A
// failed selection, clip rename or colour click is logged and the batch goes on. With a session
// check in the job's context, each batch checks the open session before it selects, after its
// Import call (another session's tracks would all look new) and before it colours; a switch ends
// the group with PlannedSessionCheck::Switched.
//
// Threads: built per job over the job's context; runs on the job's thread. Each batch holds the
// workstation gate from its placement selection through the Import call to the immediate colour of
// the tracks it selected, so that no other request selects in between; the later scripting calls
// take no gate, and the palette painting takes it for its own sequences.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/CreatedTrackAssignment.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/InstrumentImportPlan.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportWork.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilence.h"
#include "Orvin2Shared/Models/Import/ClipRenaming.h"
#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLAudioOperation.h"

namespace orvin2 {

class ProToolsGroupImport {
 public:
  using Reference = std::function<std::optional<std::string>(const Instrument&)>;

  static constexpr int kBeforeImmediateColourMs = 300;
  static constexpr int kAfterImmediateColourMs = 200;
  static constexpr std::string_view kChannelPairSeparators = "._- ";

  // What one group is imported with (the same for every batch of it, apart from selectFolder).
  struct Settings {
    std::optional<std::string> selectFolder;
    varda::protools::PTSLMediaLocation location = varda::protools::PTSLMediaLocation::sessionStart;
    std::optional<varda::protools::TimelineLocation> spot;
    bool routing = false;
    bool applyingColour = true;
    std::optional<std::int64_t> forcedColorIndex;
    std::vector<std::string> palette;
    varda::protools::PTSLAudioOperation operation = varda::protools::PTSLAudioOperation::copy;
    ClipRenaming clipRenaming = ClipRenaming::none;
    InstrumentImportPlan::StripTuning stripTuning;
    Reference templateReference;
    Reference presetReference;
    InstrumentImportPlan::TransientFolders transient;
  };

  // One instrument and the track it became: the instrument's id, the name it asked for (cleaned),
  // the name the track got, and the template track chosen for it in match-template mode.
  struct Created {
    std::string instrumentId;
    std::string wanted;
    std::string track;
    std::optional<std::string> templateTrack;
    friend bool operator==(const Created&, const Created&) = default;
  };

  // The run's lists the group fills in place.
  struct Lists {
    UsedNames& usedNames;
    std::vector<RouteAssignment>& routeAssignments;
    std::vector<ProToolsStripSilence::TrackParams>& stripTracks;
    std::vector<PanTarget>& panTracks;
    std::vector<TemplateTrackMatch>& templateMatches;
    std::vector<TemplatePresetSwap>& presetSwaps;
    std::vector<std::string>& skipped;
    std::vector<std::string>& warnings;
    std::vector<Created>& created;
  };

  explicit ProToolsGroupImport(ProToolsJobContext context);

  // --- Pure rules -------------------------------------------------------------------------------

  // The colour key of a colour: "none" for an instrument with no colour chosen
  // (Instrument::kNoColorArgb), else the nearest default cell "row_col".
  static std::string colourKey(std::uint32_t argb);
  // Maximal runs of adjacent items with equal colour keys.
  static std::vector<std::vector<ImportItem>> colorRuns(const std::vector<ImportItem>& items);
  // A colour run cut where a file stem does not sort strictly after the previous one, both
  // case-insensitively and case-insensitively with numbers compared by value.
  static std::vector<std::vector<ImportItem>> nameOrderRuns(const std::vector<ImportItem>& run);
  // A file name's left/right pair root: the lower-cased stem without its last two characters when
  // the stem is longer than two, ends in "l" or "r" and has a separator before that letter.
  static std::optional<std::string> pairRoot(std::string_view fileName);
  // Runs in which no two files share a pair root.
  static std::vector<std::vector<ImportItem>> unpairedFileNameRuns(const std::vector<ImportItem>& run);
  // Runs in which every file the helper's audio library cannot open stands alone.
  static std::vector<std::vector<ImportItem>> unreadableAloneRuns(const std::vector<ImportItem>& run);
  // All four cuts, in order: the batches of a group.
  static std::vector<std::vector<ImportItem>> batches(const std::vector<ImportItem>& items);

  // --- The import ---------------------------------------------------------------------------------

  // Imports the group batch by batch; the created tracks' final names in order.
  std::vector<std::string> importGroup(const std::vector<ImportItem>& items, const Settings& settings,
                                       const Lists& lists, std::stop_token stop = {}) const;
  // One Import call and what follows it.
  std::vector<std::string> importColorBatch(const std::vector<ImportItem>& batch, const Settings& settings,
                                            const Lists& lists, std::stop_token stop = {}) const;

 private:
  void pause(int milliseconds) const;
  void colourNewSelection(const std::vector<ImportItem>& batch) const;
  // The batch's named tracks, with their clips as the session lists them, into the import journal
  // (the call under way ends there). `names` by slot, as the batch's result holds them.
  void journalCreated(const std::vector<CreatedTrackAssignment::Pairing>& pairings,
                      const std::vector<std::string>& names, const std::vector<ImportItem>& batch,
                      std::stop_token stop) const;

  ProToolsJobContext context_;
};

}  // namespace orvin2
