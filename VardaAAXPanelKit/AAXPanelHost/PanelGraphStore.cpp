#include "VardaAAXPanelKit/AAXPanelHost/PanelGraphStore.h"

#include <QCoreApplication>

#include "Platform/Concurrency/SteadyClock.h"

namespace varda::panelkit {

PanelGraphStore::PanelGraphStore(platform::Sleeper& clock, QObject& context) : timers_(clock, context) {}

PanelGraphStore::~PanelGraphStore() = default;

PanelGraphStore& PanelGraphStore::shared() {
  // Made on the main thread by the first hosting controller; kept to the end of the process, as the
  // library that holds it is never unloaded.
  static QObject* const context = new QObject();
  static PanelGraphStore* const store = [] {
    auto* made = new PanelGraphStore(platform::SteadyClock::shared(), *context);
    qAddPostRoutine([] { shared().discardAll(); });
    return made;
  }();
  return *store;
}

void PanelGraphStore::discardAll() {
  for (const auto& [key, timer] : pendingDrops_) timers_.cancel(timer);
  pendingDrops_.clear();
  // Moved out first: a graph going may call back into the store.
  std::map<Key, std::shared_ptr<PanelGraph>> going = std::move(graphs_);
  graphs_.clear();
  going.clear();
  // A graph's helper client that went answered every request waiting on it, each answer resuming
  // its request through a call posted to the application: being destroyed, it would drop them, and
  // each request and the answer it waits for would hold each other to the end of the process.
  if (QCoreApplication* application = QCoreApplication::instance()) {
    QCoreApplication::sendPostedEvents(application, QEvent::MetaCall);
  }
}

std::shared_ptr<PanelGraph> PanelGraphStore::graph(PanelTypeKey type, std::uint32_t instanceID,
                                                   const std::type_info& graphType, const MakeGraph& make) {
  const Key key{type, instanceID};
  if (const auto found = graphs_.find(key); found != graphs_.end() && found->second != nullptr) {
    const PanelGraph& existing = *found->second;
    if (typeid(existing) == graphType) return found->second;
  }
  std::shared_ptr<PanelGraph> made = make();
  graphs_[key] = made;
  return made;
}

void PanelGraphStore::retain(PanelTypeKey type, std::uint32_t instanceID) {
  const Key key{type, instanceID};
  if (const auto pending = pendingDrops_.find(key); pending != pendingDrops_.end()) {
    timers_.cancel(pending->second);
    pendingDrops_.erase(pending);
  }
  ++holders_[key];
}

void PanelGraphStore::release(PanelTypeKey type, std::uint32_t instanceID, platform::Clock::Duration gracePeriod) {
  const Key key{type, instanceID};
  const auto holder = holders_.find(key);
  if (holder == holders_.end()) return;
  if (holder->second > 1) {
    --holder->second;
    return;
  }
  holders_.erase(holder);
  if (gracePeriod <= platform::Clock::Duration::zero()) {
    drop(key);
    return;
  }
  if (const auto pending = pendingDrops_.find(key); pending != pendingDrops_.end()) {
    timers_.cancel(pending->second);
    pendingDrops_.erase(pending);
  }
  // The timer ids of a store are unique, so a drop that finds another id under its key was
  // replaced and does nothing.
  auto id = std::make_shared<PanelClockTimers::Id>(0);
  *id = timers_.startAfter(gracePeriod, [this, key, id] {
    const auto pending = pendingDrops_.find(key);
    if (pending == pendingDrops_.end() || pending->second != *id) return;
    pendingDrops_.erase(pending);
    drop(key);
  });
  pendingDrops_[key] = *id;
}

int PanelGraphStore::holders(PanelTypeKey type, std::uint32_t instanceID) const {
  const auto found = holders_.find(Key{type, instanceID});
  return found == holders_.end() ? 0 : found->second;
}

bool PanelGraphStore::dropPending(PanelTypeKey type, std::uint32_t instanceID) const {
  return pendingDrops_.contains(Key{type, instanceID});
}

void PanelGraphStore::drop(const Key& key) {
  const auto found = graphs_.find(key);
  if (found == graphs_.end()) return;
  std::shared_ptr<PanelGraph> graph = std::move(found->second);
  graphs_.erase(found);
  if (graph != nullptr) graph->panelDidClose();
}

}  // namespace varda::panelkit
