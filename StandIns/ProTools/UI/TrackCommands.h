// TrackCommands: what the user interface's commands do to the session model (the rules both of the
// stand-in's interfaces keep): which tracks have a strip in the Edit window, selecting, deleting,
// selecting all, colouring from the palette, moving the selection and changing track heights from
// the keyboard, clearing clips with the Delete key, routing outputs, and filling a session with a
// large fixture.
//
// Pure functions over a SessionDocument; callers hold the session store's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "StandIns/ProTools/SessionDocument.h"

namespace standin::ui {

class TrackCommands {
 public:
  TrackCommands() = delete;

  // Strip heights in points by height step, micro (0) to extreme (6).
  static constexpr double kStripHeights[7] = {16, 23, 45, 68, 113, 181, 271};

  // The indices (into session.tracks) of the tracks that have a strip, in session order: every
  // track that is not hidden and sits in no closed folder.
  static std::vector<std::size_t> shownTracks(const SessionDocument& session);
  // The position among shownTracks of the shown track named `name`: exact first, then ignoring
  // case; nothing when no shown track has that name.
  static std::optional<std::size_t> findShown(const SessionDocument& session, std::string_view name);

  // Selects the track at `index` alone.
  static void selectOnly(SessionDocument& session, std::size_t index);
  // Whether any track is selected.
  static bool anySelected(const SessionDocument& session);
  // Whether a selected track (or a member of a selected folder) still holds clips.
  static bool selectedHoldClips(const SessionDocument& session);
  // Deletes the selected tracks (a folder with its members) and their clips; returns their names.
  static std::vector<std::string> deleteSelected(SessionDocument& session);
  // Every track selected; the timeline selection from session start to the last clip's end.
  static void selectAll(SessionDocument& session);

  // A palette cell (its position from 0), or the palette's "None" (nothing), applied as the Color
  // Palette window's "Apply to" says: to the selected tracks (their colour and colour index, the
  // position + 1 or -1), or to the clips on them. Returns how many tracks or clips changed.
  static std::size_t applyColor(SessionDocument& session, std::optional<std::size_t> cell);

  // The selection moves to the track before the first selected one (`forward` false) or after the
  // last one (true), staying at the ends, and that track is scrolled into view. Returns the name of
  // the track now selected, nothing when no track has a strip.
  static std::optional<std::string> moveSelection(SessionDocument& session, bool forward);
  // Every selected track one height step up or down, clamped; returns how many changed.
  static std::size_t changeHeight(SessionDocument& session, int delta);
  // Removes the clips inside the timeline selection on the selected tracks (never a track); returns
  // how many went.
  static std::size_t clearClipsInSelection(SessionDocument& session);

  // Whether a track of `type` has an output pop-up (audio, aux, instrument, routing folder, master)
  // and an input pop-up and pan sliders (all of those but the master).
  static bool hasOutput(const std::string& type);
  static bool hasInput(const std::string& type);

  // Sets the output of the track `trackId` to `route` and, with `toSelected` while that track is
  // selected, of every selected track that has an output; returns the names of the tracks routed.
  static std::vector<std::string> routeOutput(SessionDocument& session, const std::string& trackId,
                                              const std::string& route, bool toSelected);

  // Fills `session` for a large fixture (a bench's): `count` audio tracks "Track 001" ... (every
  // third stereo), `busCount` stereo buses "Stem 1" ... into "Out 1-2", and one aux input per bus
  // fed by it; the audio tracks are routed in turn to "Out 1-2", "Out 3-4" and the buses.
  static void addFixtureTracks(SessionDocument& session, std::size_t count, std::size_t busCount);

  // Scrolls so that the shown track at `position` comes into view: it becomes the first visible
  // track when it lies above the view or below `visibleHeight` points of strips.
  static void scrollIntoView(SessionDocument& session, std::size_t position, double visibleHeight);
};

}  // namespace standin::ui
