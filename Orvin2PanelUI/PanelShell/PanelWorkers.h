// PanelWorkers: the services of the panel graph that later work builds, as the graph's composition
// root holds them.
//
// Every slot may be empty, and the panel runs without it: without `makeEngine` each graph makes a
// silent editor engine (one that never asks for a sound server), and the views find no recents or
// print library. The process's own services fill `makeEngine` with an engine that plays through
// the system's output; the recents and the print library are one per process and shared by every
// graph (a recent session or a favourite print added in one panel is there in the next), and so is
// the walkthrough. A test puts its own in the slots.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace platform {
class Sleeper;
}

namespace orvin2 {

class DemoMaterials;
class PanelEditorEngine;
class PanelOnboarding;

struct PanelWorkers {
  // The multitrack editor of one new graph, on the graph's clock.
  std::function<std::unique_ptr<PanelEditorEngine>(platform::Sleeper& clock)> makeEngine;
  // The recent sessions, with the screen each was opened for.
  std::shared_ptr<QObject> recentsManager;
  // The favourite and archived prints, presets and dismissed categories.
  std::shared_ptr<QObject> printLibraryManager;
  // The walkthrough every panel of the process shares; none: the panels go without it.
  std::shared_ptr<PanelOnboarding> onboarding;
  // The walkthrough's demo packs, fetched once a flow starts; none: the walk offers none.
  std::shared_ptr<DemoMaterials> demoMaterials;
};

}  // namespace orvin2
