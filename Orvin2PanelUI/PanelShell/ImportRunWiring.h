// ImportRunWiring: the collaborators of an import or organize run (ImportRun) that one panel graph
// supplies: its import screen model, the screen shown, the session manager's open session and
// loaded tracks, the import settings and the linked-tempo setting, the stereo and recognition
// results, the process's recent sessions, the commit to the queue (queue the job, start the queue
// for it) and the move to the queue screen.
//
// The editor's tracks, grid and tempo come from the graph's editor engine.
//
// The session settings screen's collaborators (ImportSessionSettingsScreen) come from the same
// graph: the settings, the open session, the editor, the track presets on disk, the stereo
// results, the route discovery and scripting client, Pro Tools' launch (off the GUI thread) and the
// way back to the dashboard. GUI thread.
#pragma once

#include "Orvin2PanelUI/Screens/Import/ImportRun.h"
#include "Orvin2PanelUI/Screens/Import/ImportSessionSettingsScreen.h"

namespace orvin2 {

class AppContainer;

ImportRun::Dependencies importRunDependencies(const AppContainer& container);
ImportSessionSettingsScreen::Dependencies importSettingsScreenDependencies(const AppContainer& container);

}  // namespace orvin2
