// EditorEngineControl: what the panel's screen changes ask of the multitrack editor's engine: stop
// playback, drop every track, and set the grid and snapping a new editor session starts with.
//
// The editor's engine implements it; the navigator (PanelNavigator) calls it on the GUI thread.
#pragma once

#include "Orvin2PanelUI/Navigation/NavigationRules.h"

namespace orvin2 {

class EditorEngineControl {
 public:
  virtual ~EditorEngineControl() = default;

  virtual void stop() = 0;
  virtual void clearTracks() = 0;
  virtual void setGridMode(EditorGridMode mode) = 0;
  virtual void setSnapInterval(double seconds) = 0;
  virtual void setSnapEnabled(bool enabled) = 0;
};

}  // namespace orvin2
