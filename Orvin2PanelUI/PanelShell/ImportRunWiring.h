// ImportRunWiring: the collaborators of an import or organize run (ImportRun) that one panel graph
// supplies: its import screen model, the screen shown, the session manager's open session and
// loaded tracks, the import settings and the linked-tempo setting, the stereo and recognition
// results, the process's recent sessions, the commit to the queue (queue the job, start the queue
// for it) and the move to the queue screen.
//
// The workspace that owns the editor fills in the rest (`tracks`, `gridIsMusical`, `tempo`) before
// it makes the run. GUI thread.
#pragma once

#include "Orvin2PanelUI/SharedViews/Import/ImportRun.h"

namespace orvin2 {

class AppContainer;

ImportRun::Dependencies importRunDependencies(const AppContainer& container);

}  // namespace orvin2
