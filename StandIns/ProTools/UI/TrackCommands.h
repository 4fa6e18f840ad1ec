// TrackCommands: what the user interface's commands do to the session model (the rules both of the
// stand-in's interfaces keep): which tracks have a strip in the Edit window, selecting, deleting,
// selecting all, colouring from the palette, moving the selection and changing track heights from
// the keyboard, and clearing clips with the Delete key.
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

  // Scrolls so that the shown track at `position` comes into view: it becomes the first visible
  // track when it lies above the view or below `visibleHeight` points of strips.
  static void scrollIntoView(SessionDocument& session, std::size_t position, double visibleHeight);
};

}  // namespace standin::ui
