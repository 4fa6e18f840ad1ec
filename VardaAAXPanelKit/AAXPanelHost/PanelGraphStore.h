// PanelGraphStore: the one graph per panel type and host instance id, shared by every view of that
// instance and kept for the panel's grace period after its last view closes, so that a view
// reopened quickly finds its graph again.
//
// Hosting controllers retain a key when they are created and release it at teardown; making a
// graph does not hold it. When the last holder goes, a grace period of zero drops the graph at once
// (inside that release); a longer one schedules the drop on the store's clock, and a new holder of
// the key before it ends cancels it. Dropping removes the graph and then calls its panelDidClose().
//
// Main thread only: the delayed drops run on the thread of the context object the store was made
// with. The process-wide store (shared()) measures time on the steady clock; tests make their own
// on a virtual clock.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeinfo>
#include <utility>

#include "Platform/Concurrency/Sleeper.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelGraph.h"

namespace varda::panelkit {

// One value per panel type, stable for the life of the process.
using PanelTypeKey = const void*;
template <typename Panel>
PanelTypeKey panelTypeKeyOf() {
  static const char key = 0;
  return &key;
}

class PanelGraphStore {
 public:
  using MakeGraph = std::function<std::shared_ptr<PanelGraph>()>;

  // `clock` must outlive the store; `context` lives on the thread the store is used on.
  PanelGraphStore(platform::Sleeper& clock, QObject& context);
  ~PanelGraphStore();
  PanelGraphStore(const PanelGraphStore&) = delete;
  PanelGraphStore& operator=(const PanelGraphStore&) = delete;

  // The process's store, made on first use on the calling (main) thread; never destroyed. Its
  // graphs are discarded when the host's application object goes (see discardAll).
  static PanelGraphStore& shared();

  // The graph of (type, instanceID) when it is of `graphType`, else a new one from `make`, stored
  // under the key in place of any other.
  std::shared_ptr<PanelGraph> graph(PanelTypeKey type, std::uint32_t instanceID, const std::type_info& graphType,
                                    const MakeGraph& make);
  void retain(PanelTypeKey type, std::uint32_t instanceID);
  void release(PanelTypeKey type, std::uint32_t instanceID, platform::Clock::Duration gracePeriod);

  // Destroys every graph now, without its close, and cancels the pending drops. The process's store
  // does this as the host's application object goes: a graph's own worker threads (a helper launch
  // among them) are joined then, while the process's other static objects (its loggers among them)
  // still stand, instead of running on into the process's exit. There is no event loop left by
  // then to run a close on; the calls the going graphs posted to the application object (their
  // clients' answers to the requests still waiting on them) are run before it returns.
  void discardAll();

  // The live holders of a key, and whether a drop is pending for it.
  int holders(PanelTypeKey type, std::uint32_t instanceID) const;
  bool dropPending(PanelTypeKey type, std::uint32_t instanceID) const;

 private:
  using Key = std::pair<PanelTypeKey, std::uint32_t>;

  void drop(const Key& key);

  std::map<Key, std::shared_ptr<PanelGraph>> graphs_;
  std::map<Key, int> holders_;
  std::map<Key, PanelClockTimers::Id> pendingDrops_;
  // Last, so that no drop runs once the maps are going.
  PanelClockTimers timers_;
};

}  // namespace varda::panelkit
