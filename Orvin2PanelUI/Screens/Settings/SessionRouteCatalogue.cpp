/*
 * Runs route reads on worker threads while keeping the shared route state on the main thread.
 * refresh() cancels the previous read, asks the state for a ticket and starts a read only if it
 * gets one; the result travels back through postToMain, where the ticket is checked before
 * observers are told.
 */
#include "Orvin2PanelUI/Screens/Settings/SessionRouteCatalogue.h"

#include <utility>

#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"

namespace orvin2 {

SessionRouteCatalogue::SessionRouteCatalogue(Dependencies dependencies)
    : dependencies_(std::move(dependencies)), state_(dependencies_.sessionPath()) {}

// The flag is cleared before the join, so a result already posted to the main thread finds it
// false or gone and does not touch the destroyed object.
SessionRouteCatalogue::~SessionRouteCatalogue() {
  *alive_ = false;
  reads_.stopAndJoin();
}

void SessionRouteCatalogue::refresh() {
  if (state_.isSuspended()) return;
  stopRead();
  const std::optional<std::string> session = dependencies_.sessionPath();
  const auto ticket = state_.refresh(dependencies_.templateRoutes(), session.has_value());
  notify();
  if (!ticket) return;
  currentRead_ = std::stop_source();
  const std::stop_source stop = currentRead_;
  std::weak_ptr<bool> alive = alive_;
  reads_.spawn([this, ticket = *ticket, stop, alive](std::stop_token groupStop) {
    // Links the group's stop to this read's own stop source, so discovery has one token to watch
    // for both a newer refresh and destruction.
    std::stop_callback forward(groupStop, [stop]() mutable { stop.request_stop(); });
    RouteDiscoveryReading<std::vector<RouteOutput>> reading = dependencies_.discovery->discoverAllRoutes(stop.get_token());
    if (stop.stop_requested()) return;
    dependencies_.postToMain([this, ticket, alive, reading = std::move(reading)] {
      const auto living = alive.lock();
      if (!living || !*living) return;
      // Covers a result posted just before a newer refresh: its ticket says 1, the counter says 2,
      // and observers are not called.
      if (state_.finishRead(ticket, reading)) notify();
    });
  });
}

void SessionRouteCatalogue::sessionPublished() {
  if (state_.noteSessionPath(dependencies_.sessionPath())) refresh();
}

void SessionRouteCatalogue::suspend() {
  stopRead();
  state_.suspend();
}

int SessionRouteCatalogue::addObserver(std::function<void()> observer) {
  const int id = nextObserverId_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void SessionRouteCatalogue::notify() {
  // Observers may remove themselves while being called.
  const auto observers = observers_;
  for (const auto& [id, observer] : observers) observer();
}

void SessionRouteCatalogue::stopRead() { currentRead_.request_stop(); }

}  // namespace orvin2
