// ExportModelRig: the export screen model with faked collaborators on a Qt event loop, as the
// model's and the screen's tests use it: a session service, settings, print library, route
// discovery and scripting client, and a commit sink that records what it was handed.
#pragma once

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelFakes.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportTestPrints.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace exporttest {

using orvin2::ExportJobPayload;
using orvin2::ProToolsExportSessionViewModel;
using orvin2::RouteOutputType;

// Each override answers from the field beside it at the moment of the call and ignores the stop
// token, so a test can change a field between two loads and the next read sees it.
class ScriptedPTSL : public testsupport::FakePTSLClient {
 public:
  std::vector<varda::protools::PTSLMemoryLocation> locations;
  // What the timeline selection reads; none: nothing is selected.
  std::optional<varda::protools::TimelineRange> selection;
  std::vector<varda::protools::PTSLMemoryLocation> getMemoryLocations(std::stop_token) override { return locations; }
  std::optional<varda::protools::TimelineRange> getTimelineSelection(std::stop_token) override { return selection; }
  // The tracks selected in Pro Tools, as a print shortcut reads them.
  std::vector<varda::protools::Track> selectedTracks;
  std::vector<varda::protools::Track> getSelectedTracks(std::stop_token) override { return selectedTracks; }
};

// Keeps the calling thread's event loop turning until `done` holds or 20 seconds pass. `done` runs
// on every pass and once more at the end, so it must be free of side effects. The closing ASSERT
// returns from this helper alone: after a timeout the caller carries on with the failure recorded.
inline void driveUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < limit) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // processEvents returns early when nothing is pending, so this pause keeps the loop from
    // spinning while other threads work.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(done());
}

// The callbacks capture `this`, so a rig must stay where it was built. The model is declared last
// and so destroyed first, while the fakes and `committed` still exist.
struct Rig {
  std::shared_ptr<exporttest::FakeSessionService> sessions = std::make_shared<exporttest::FakeSessionService>();
  std::shared_ptr<exporttest::FakeSettings> settings = std::make_shared<exporttest::FakeSettings>();
  std::shared_ptr<exporttest::FakePrintLibrary> library = std::make_shared<exporttest::FakePrintLibrary>();
  std::shared_ptr<exporttest::FakeRouteDiscovery> discovery = std::make_shared<exporttest::FakeRouteDiscovery>();
  std::shared_ptr<ScriptedPTSL> ptsl = std::make_shared<ScriptedPTSL>();
  std::vector<std::string> committed;
  ProToolsExportSessionViewModel model;

  Rig() {
    // The session is read at each call, so the tracks follow the published one: "Song" gives a
    // folder "Song Drums" and a track "Kick".
    ptsl->onGetTrackList([this] {
      const auto session = sessions->currentSession();
      if (!session) throw std::runtime_error("no session");
      return std::vector<varda::protools::Track>{folder(session->name + " Drums"), track("Kick", session->name + " Drums")};
    });
    ptsl->onSetTrackOpenState([](const std::vector<std::string>&, bool) {});
    discovery->routes = {route("Out 1-2", RouteOutputType::output, "Out 1-2")};
  }

  ProToolsExportSessionViewModel::Dependencies dependencies() {
    ProToolsExportSessionViewModel::Dependencies deps;
    deps.sessionManager = sessions;
    deps.settings = settings;
    deps.printLibrary = library;
    deps.routeDiscovery = discovery;
    deps.ptsl = ptsl;
    // Session "Song" with subtitle "Two prints" is recorded as "Song: Two prints".
    deps.commit.runNow = [this](const ExportJobPayload& payload, const std::string&, const std::string& subtitle) {
      committed.push_back(payload.sessionName + ": " + subtitle);
    };
    return deps;
  }

  void attachAndLoad() {
    model.attach(dependencies());
    load();
  }
  void load() {
    bool done = false;
    start(done);
    driveUntil([&] { return done; });
  }
  void start(bool& done) {
    // The lambda captures nothing: captures would die with the temporary at the end of this
    // statement, while the suspended coroutine keeps its parameters. `done` must outlive the
    // coroutine, and stays false if the load throws.
    [](ProToolsExportSessionViewModel& m, bool& flag) -> QCoro::Task<void> {
      co_await m.loadSession();
      flag = true;
    }(model, done);
  }
};

inline varda::protools::SessionInfo session(std::string name) {
  // "Song" gives the path /sessions/Song/Song.ptx.
  return varda::protools::SessionInfo{name, std::filesystem::path("/sessions") / name / (name + ".ptx"), 48000, 24};
}

}  // namespace exporttest
