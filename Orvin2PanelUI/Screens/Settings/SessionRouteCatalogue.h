// SessionRouteCatalogue: the settings' catalogue of route destinations (outputs and buses): the
// attached template's routes when it has any, else the routes of the session open in Pro Tools,
// read through the helper. Both settings panes show its routes and caption; the import category
// table offers its destination list; the template loader suspends it while a template read drives
// Pro Tools, so that the read's session changes start no route reads.
//
// The settings window builds one and refreshes it when first shown; the owner passes each
// publication of the panel's session manager to sessionPublished(), which refreshes when the open
// session's path changed (the path at construction counts as seen). A refresh cancels the read in
// flight, whose result is then dropped; a reading that failed as a whole (the helper not running or
// not answering) is shown as such, not as a session without routes. The routes shown stay until a
// read publishes.
//
// Threads: every member is called on the main thread, and observers are called there. Each read
// runs on a thread the catalogue owns and hands its result back through `postToMain`; the
// destructor stops the read in flight and waits for its thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Settings/RouteCatalogueState.h"
#include "Platform/Concurrency/TaskGroup.h"

namespace orvin2 {

class DAWRouteDiscovery;

// Runs a function on the thread the settings models live on, later.
using SettingsMainThreadPost = std::function<void(std::function<void()>)>;

class SessionRouteCatalogue {
 public:
  struct Dependencies {
    // The panel's route discovery (DaemonRouteDiscovery).
    std::shared_ptr<DAWRouteDiscovery> discovery;
    // The attached template's routes, read at each refresh.
    std::function<std::vector<RouteOutput>()> templateRoutes;
    // The path of the session open in Pro Tools; none without one.
    std::function<std::optional<std::string>()> sessionPath;
    SettingsMainThreadPost postToMain;
  };

  explicit SessionRouteCatalogue(Dependencies dependencies);
  ~SessionRouteCatalogue();
  SessionRouteCatalogue(const SessionRouteCatalogue&) = delete;
  SessionRouteCatalogue& operator=(const SessionRouteCatalogue&) = delete;

  const std::vector<RouteOutput>& routes() const { return state_.routes(); }
  const RouteCatalogueState::State& state() const { return state_.state(); }
  bool isSuspended() const { return state_.isSuspended(); }
  const std::vector<RouteOutput>& destinationOptions(const std::vector<ImportCategoryDefault>& categories,
                                                     const std::vector<RouteOutput>& templateRoutes) {
    return state_.destinationOptions(categories, templateRoutes);
  }

  void refresh();
  // The session manager published: refreshes when the open session's path changed.
  void sessionPublished();
  // A template read begins: the read in flight is cancelled and refreshes are ignored until
  // resume(), which does not refresh by itself.
  void suspend();
  void resume() { state_.resume(); }

  // Called on the main thread after routes or state may have changed.
  int addObserver(std::function<void()> observer);
  void removeObserver(int id) { observers_.erase(id); }

 private:
  void notify();
  void stopRead();

  Dependencies dependencies_;
  RouteCatalogueState state_;
  std::map<int, std::function<void()>> observers_;
  int nextObserverId_ = 1;
  std::stop_source currentRead_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  platform::TaskGroup reads_;
};

}  // namespace orvin2
