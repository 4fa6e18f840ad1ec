// The timeline's keyboard actions as the engine carries them out. The five zoom actions belong to
// the timeline view and do nothing here; the edits an action starts are undoable like any other.
#include <algorithm>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"

namespace orvin::editor {

void MultiTrackEngine::perform(TimelineShortcut shortcut, double nudge) {
  using enum TimelineShortcut;
  // A seek through the player, then the published playing state read back from it.
  const auto seekTo = [this](double time) {
    player_->seek(time);
    refreshTransportState();
  };
  switch (shortcut) {
    case playPause:
      if (isPlaying_) {
        player_->pause();
      } else {
        player_->play();
      }
      refreshTransportState();
      break;
    case stop:
      player_->stop();
      refreshTransportState();
      break;
    case goToStart:
      seekTo(0);
      break;
    case goToEnd:
      seekTo(timelineDuration());
      break;
    case nudgeBackward:
      seekTo(std::max(player_->currentTime() - nudge, 0.0));
      break;
    case nudgeForward:
      seekTo(player_->currentTime() + nudge);  // the player keeps it within the mix
      break;
    case deleteClip:
      deleteSelection();
      break;
    case splitAtPlayhead:
      if (selectedClipID_) splitClip(*selectedClipID_, player_->currentTime());
      break;
    case trimLeadingSilence:
      if (selectedClipID_) this->trimLeadingSilence(*selectedClipID_);
      break;
    case trimTrailingSilence:
      if (selectedClipID_) this->trimTrailingSilence(*selectedClipID_);
      break;
    case addMarker:
      this->addMarker(player_->currentTime());
      break;
    case nextMarker:
      if (const auto time = nextMarkerTime(player_->currentTime())) seekTo(*time);
      break;
    case previousMarker:
      if (const auto time = previousMarkerTime(player_->currentTime())) seekTo(*time);
      break;
    case deleteNearestMarker:
      removeNearestMarker(player_->currentTime());
      break;
    case toggleFollow:
      toggleFollowPlayhead();
      break;
    case toggleLoop:
      toggleLooping();
      break;
    case zoomIn:
    case zoomOut:
    case zoomToSelection:
    case verticalZoomIn:
    case verticalZoomOut:
      break;
    case clearSelection:
      // The time range only: track and clip selection stay.
      publish(selection_, std::optional<TimeRange>{}, EngineProperty::selection);
      break;
    case soloSelection:
      toggleSoloForSelection();
      break;
    case toggleSnap:
      this->toggleSnap();
      break;
  }
}

}  // namespace orvin::editor
