// PanelWorkers: the services of the panel graph that later work builds, as the graph's composition
// root holds them.
//
// Every slot may be empty, and the panel runs without it: the navigator skips the steps of an
// absent editor engine, and the views find no recents or print library. The editor's audio work
// fills `makeEngine`; the import and export work fill the recents and the print library, which are
// one per process and shared by every graph (a recent session or a favourite print added in one
// panel is there in the next). A test puts its own in the slots.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "Orvin2PanelUI/PanelCore/EditorEngineControl.h"

namespace orvin2 {

struct PanelWorkers {
  // The multitrack editor's engine of one new graph: stop, clear, grid and snapping.
  std::function<std::shared_ptr<EditorEngineControl>()> makeEngine;
  // The recent sessions, with the screen each was opened for.
  std::shared_ptr<QObject> recentsManager;
  // The favourite and archived prints, presets and dismissed categories.
  std::shared_ptr<QObject> printLibraryManager;
};

}  // namespace orvin2
