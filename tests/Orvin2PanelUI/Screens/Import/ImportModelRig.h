// What the import screen model's tests share: a Qt event loop driver, a route reader that answers
// only when the test says so, and a scripting client whose markers and selection the test scripts.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace importtest {

inline void driveUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < limit) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(done());
}

// Each catalogue read blocks until the test hands it an answer (in the order the reads began), or
// until its stop token fires (then it answers empty, as the helper's reader does).
class GatedRouteDiscovery : public orvin2::DAWRouteDiscovery {
 public:
  void answerNext(orvin2::RoutingCatalogue answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
    changed_.notify_all();
  }
  int readsBegun() const {
    std::lock_guard lock(mutex_);
    return begun_;
  }
  int readsEnded() const {
    std::lock_guard lock(mutex_);
    return ended_;
  }

  std::vector<orvin2::RouteOutput> discoverRoutes(std::stop_token) override { return {}; }
  orvin2::RouteDiscoveryReading<std::vector<orvin2::RouteOutput>> discoverAllRoutes(std::stop_token stop) override {
    std::unique_lock lock(mutex_);
    ++begun_;
    changed_.notify_all();
    changed_.wait(lock, stop, [&] { return !answers_.empty(); });
    if (answers_.empty()) {
      current_ = {};
      return {};
    }
    current_ = answers_.front();
    answers_.pop_front();
    return {current_.routes, {}, {}};
  }
  orvin2::RouteDiscoveryReading<orvin2::FolderInputs> routingFolderInputsReading(std::stop_token) override {
    std::lock_guard lock(mutex_);
    ++ended_;
    return {current_.folderInputs, {}, {}};
  }
  orvin2::RouteDiscoveryReading<orvin2::TrackIOByName> trackIOReading(std::stop_token) override { return {}; }

 private:
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<orvin2::RoutingCatalogue> answers_;
  orvin2::RoutingCatalogue current_;
  int begun_ = 0;
  int ended_ = 0;
};

// The scripting client with memory locations and a timeline selection the test sets.
class ScriptedPTSL : public testsupport::FakePTSLClient {
 public:
  std::function<std::vector<varda::protools::PTSLMemoryLocation>()> locations;
  std::function<std::optional<varda::protools::TimelineRange>()> selection;

  std::vector<varda::protools::PTSLMemoryLocation> getMemoryLocations(std::stop_token stop) override {
    if (!locations) return FakePTSLClient::getMemoryLocations(stop);
    return locations();
  }
  std::optional<varda::protools::TimelineRange> getTimelineSelection(std::stop_token stop) override {
    if (!selection) return FakePTSLClient::getTimelineSelection(stop);
    return selection();
  }
};

}  // namespace importtest
