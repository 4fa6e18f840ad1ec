// The rules of an import or organize run: when the run may start and the one sentence that says
// why not, what an organize deletes and folds, the tempo and meter sent with the job, the
// confirmation's texts and the queued job's title and subtitle.
//
// Pure functions on plain values; the run (ImportRun) gathers the inputs from the editor, the
// session manager, the settings and the model.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Import/SessionMeter.h"
#include "Orvin2Shared/Models/Import/StereoTrackPair.h"
#include "OrvinEditorEngine/Models/Track.h"

namespace orvin2 {

struct ImportRunRules {
  ImportRunRules() = delete;

  // Why the destination is not ready (no session open).
  static std::string destinationBlockReason(bool isOrganize);
  // Why the run cannot start; none when it can.
  static std::optional<std::string> commitBlockReason(bool hasTracks, bool isOrganize, bool isDestinationReady,
                                                      bool isPlacementIncomplete);

  // Organize: the loaded session audio tracks no editor track came from, in session order, a folded
  // pair's base name standing for its two member tracks. Empty for an import.
  static std::vector<std::string> tracksToDelete(const std::vector<orvin::editor::Track>& tracks,
                                                 const std::vector<std::string>& loadedAudioTrackNames,
                                                 const std::vector<StereoTrackPair>& loadedStereoPairs, bool isOrganize);
  // Organize: the editor's tracks in the order the job asks the session for. The editor lists loaded
  // tracks by category and instrument (`loadedEditorOrder`, by the names they were added under),
  // which need not be the session's order (`loadedSessionOrder`). While the loaded tracks still
  // follow each other as they did when loaded, the user gave them no order: they take the session's
  // order in the places they hold, and tracks added since keep theirs. Once the user has moved one,
  // the editor's order stands as it is. An import's tracks, or tracks without a recorded editor
  // order, stand as they are.
  static std::vector<orvin::editor::Track> organizeTrackOrder(std::vector<orvin::editor::Track> tracks,
                                                              const std::vector<std::string>& loadedEditorOrder,
                                                              const std::vector<std::string>& loadedSessionOrder,
                                                              bool isOrganize);
  // Organize: the loaded stereo pairs whose base name some editor track came from. Empty for an import.
  static std::vector<StereoTrackPair> stereoPairsToFold(const std::vector<orvin::editor::Track>& tracks,
                                                        const std::vector<StereoTrackPair>& loadedStereoPairs,
                                                        bool isOrganize);

  // The tempo sent with the job: only with the linked-BPM setting on, the editor in bars and beats,
  // and a tempo the editor believes (the user's, or a confident detection's); a guess the detector
  // doubts, or the editor's starting tempo, never overwrites the session's own.
  static std::optional<double> resolvedSessionTempoBPM(bool linkedBPM, bool gridIsMusical, double bpm,
                                                       bool isTempoBelieved);
  // The meter sent likewise; 4/4 sends none (the session keeps its meter).
  static std::optional<SessionMeter> resolvedSessionMeter(bool linkedBPM, bool gridIsMusical, std::int64_t beats,
                                                          std::int64_t noteValue);

  // "Into the session open in Pro Tools at Session Start, placed Top of Session." with the unrouted
  // count, the tempo the run writes ("Sets the session tempo to 75 BPM.", the whole number Pro Tools
  // is given), the meter it writes when that is not 4/4 ("Sets the meter to 6/8.") and the deletions
  // after them. With more than three deletions the sentence only counts
  // them, so every name follows on a line of its own: an organize never deletes a track the user was
  // not shown.
  static std::string confirmationMessage(std::string_view destinationSummary, ImportationType importType,
                                         PlaceTracksType placeTracks, std::size_t routedTracks, std::size_t trackCount,
                                         std::optional<double> sessionTempoBPM,
                                         const std::optional<SessionMeter>& sessionMeter,
                                         const std::vector<std::string>& tracksToDelete);
  static std::string confirmationTitle(bool isOrganize);
  // "Import 1 Track", "Organize 12 Tracks".
  static std::string primaryButtonTitle(bool isOrganize, std::size_t trackCount);
  // Organize: the open session's name, or "Organize"; import: the trimmed session file name, or
  // "Orvin Import".
  static std::string queueJobTitle(bool isOrganize, const std::optional<std::string>& openSessionName,
                                   std::string_view sessionFileName);
  // "1 track", "7 tracks".
  static std::string jobSubtitle(std::size_t trackCount);
};

}  // namespace orvin2
