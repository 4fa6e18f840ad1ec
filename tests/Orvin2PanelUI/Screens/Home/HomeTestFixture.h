// The home screen's loader over a real editor engine (decodes faked) and a fake session manager,
// shared by the loader's tests and the real views' tests.
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Home/HomeScreenModel.h"
#include "Orvin2PanelUI/Screens/Home/HomeSessionSource.h"
#include "Orvin2PanelUI/Screens/Home/HomeViewModel.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientPromise.h"
#include "tests/OrvinEditorEngine/Support/FakeTrackLoader.h"
#include "tests/OrvinEditorEngine/Support/RecordingPlayer.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2::hometest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using varda::protools::SessionClipImport;
using varda::protools::SessionInfo;
using varda::protools::SessionTrackImport;

// Sessions by file: opening one makes it current and its arrangement the one read.
class FakeSession final : public HomeSessionSource {
 public:
  void add(const fs::path& file, std::vector<SessionTrackImport> tracks) {
    std::lock_guard lock(mutex_);
    sessions_[file] = std::move(tracks);
  }
  // An unknown file throws before open_ is assigned, so a failed open leaves the previously opened
  // session in place.
  void openSession(const fs::path& file, std::stop_token) override {
    std::lock_guard lock(mutex_);
    if (!sessions_.contains(file)) throw CoreError::invalidState("no such session");
    open_ = file;
  }
  void refreshSession(std::stop_token) override {}
  // Call this only after an openSession that succeeded, since it reads open_ without checking it.
  std::vector<SessionTrackImport> sessionArrangement(std::stop_token) override {
    std::lock_guard lock(mutex_);
    return sessions_.at(*open_);
  }
  // fixedCurrent wins over everything else. Otherwise a session is reported only when one was
  // opened and hasCurrent is set; its name is the file's stem, so "/sessions/Song.ptx" gives
  // "Song".
  std::optional<SessionInfo> currentSession() const override {
    std::lock_guard lock(mutex_);
    if (fixedCurrent) return fixedCurrent;
    if (!open_ || !hasCurrent) return std::nullopt;
    SessionInfo info;
    info.name = open_->stem().string();
    info.path = *open_;
    return info;
  }
  void reportLoadFailure(std::exception_ptr error) override { failures.push_back(error); }
  void recordLoadedTracks(std::vector<std::string> names, std::vector<StereoTrackPair>) override {
    baselines.push_back(std::move(names));
  }
  void recordLoadedEditorOrder(std::vector<std::string> names) override { editorOrders.push_back(std::move(names)); }

  // Cleared, it lets an open succeed while no current session is reported, which leaves the loader
  // without a session name.
  bool hasCurrent = true;
  // When set, the session open whatever was opened.
  std::optional<SessionInfo> fixedCurrent;
  std::vector<std::exception_ptr> failures;
  std::vector<std::vector<std::string>> baselines;
  std::vector<std::vector<std::string>> editorOrders;

 private:
  // Guards sessions_ and open_; mutable because currentSession is const and still has to lock.
  mutable std::mutex mutex_;
  std::map<fs::path, std::vector<SessionTrackImport>> sessions_;
  std::optional<fs::path> open_;
};

inline AudioClassification confidentVerdict(std::string label) {
  AudioClassification classification;
  classification.label = std::move(label);
  classification.isConfident = true;
  classification.confidence = 0.9;
  return classification;
}

inline ImportCategoryDefault category(std::string name, std::string word) {
  ImportCategoryDefault result;
  // Copied before the name is moved from on the next line.
  result.id = name;
  result.name = std::move(name);
  result.colorArgb = 0xFF123456;
  result.instruments.push_back({word, word, false});
  return result;
}

// Clips start at 0 and have no duration. An empty file list gives a track without clips, which is
// how a test builds a session whose clips could not be read.
inline SessionTrackImport sessionTrack(std::string name, std::vector<fs::path> files) {
  SessionTrackImport track;
  track.name = std::move(name);
  for (const auto& file : files) track.clips.push_back(SessionClipImport{file, 0, std::nullopt, 0, "clip"});
  return track;
}

class HomeViewModelTest : public ::testing::Test {
 protected:
  // The services are lambdas over the fixture's members and read them when called, so a test can
  // change verdicts, conversions or the hold flags after construction. The model is made last
  // because it takes over the finished services.
  HomeViewModelTest() {
    // The order matters: tracks land by category, so drums come before vocals whatever order the
    // files were given in.
    defaults.categories = {category("Drums", "drums"), category("Vocals", "vocal")};
    defaults.stereoContent.splitStereoContent = StereoContentAction::noConversion;
    HomeLoadServices services;
    services.editor = &editor;
    services.session = sessionSource();
    services.importDefaults = [this] { return defaults; };
    services.recognize = [this](std::vector<fs::path>, RecognitionProgress progress) -> QCoro::Task<void> {
      // Counted before any waiting, so a test can use the count to tell that recognition has
      // begun.
      ++recognitions;
      recognitionProgress = progress;
      if (settleNamesFirst && progress.namesSettled) progress.namesSettled();
      if (holdRecognition) {
        // The promise is copied into the coroutine so that it lives through the suspension. The
        // copy shares its state with the member, so resolving recognitionHeld resumes this wait.
        const varda::panelkit::PanelClientPromise<bool> held = recognitionHeld;
        auto waiting = held.wait();
        co_await waiting;
      }
    };
    // The stereo step in its two phases: the pairs (none here), then the conversions the test
    // gives, held until conversionHeld while holdConversion is set.
    services.mergeStereoPairs = [](std::vector<fs::path> files) -> QCoro::Task<std::vector<fs::path>> {
      co_return files;
    };
    services.convertStereo = [this](std::vector<fs::path>) -> QCoro::Task<std::vector<StereoReplacement>> {
      if (holdConversion) {
        const varda::panelkit::PanelClientPromise<bool> held = conversionHeld;
        auto waiting = held.wait();
        co_await waiting;
      }
      co_return conversions;
    };
    services.storeClassification = [this](const fs::path& file, AudioClassification verdict) {
      stored[file] = std::move(verdict);
    };
    // Verdicts are looked up by file name without the folder, at the time of the call. Equal names
    // in different folders therefore share a verdict, and a mono copy named like its source would
    // find the source's verdict too.
    services.classification = [this](const fs::path& file) -> std::optional<AudioClassification> {
      const auto found = verdicts.find(file.filename().string());
      if (found == verdicts.end()) return std::nullopt;
      return found->second;
    };
    // Returns one name per file in the order given: "s/kick.wav" becomes "Named kick".
    services.trackNames = [](const std::vector<std::string>& files, RenameMode, NamingStyle) {
      std::vector<std::string> names;
      for (const auto& file : files) names.push_back("Named " + fs::path(file).stem().string());
      return names;
    };
    services.recordRecent = [this](const SessionInfo& info, AppState, std::uint64_t count) {
      recents.emplace_back(info.name, count);
    };
    model = std::make_unique<HomeViewModel>(std::move(services));
    model->raiseHost = [this] { ++raises; };
  }

  // The path is captured by value because the load may run after this call has returned, when the
  // caller's temporary is gone.
  void loadSession(const fs::path& file) {
    model->runExclusively(
        [this, file](std::stop_token stop) { return model->setSession(file, AppState::organize, stop); });
  }
  // Returns once the model reports no load in progress, so a test that holds a decode or a promise
  // must release it first.
  void settle() {
    testsupport::driveQtEventLoop(clock, [this] { return !model->isLoading(); }, 50ms);
  }
  std::vector<std::string> trackNames() {
    std::vector<std::string> names;
    for (const auto& track : editor.engine().tracks()) names.push_back(track.name);
    return names;
  }
  // Both steps are needed: the file on disk is what a folder search finds, and the registered
  // model is what the fake loader decodes. A path that skips this, such as a missing file, is how
  // tests get a decode failure.
  fs::path audio(const std::string& relative) {
    const fs::path file = folder.path() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    loader->add(file, orvin::editor::testing::makeModel(2));
    return file;
  }

  // Members are initialised in the order of their declaration, and the editor takes both the clock
  // and the loader, so those two must stay above it.
  platform::VirtualClock clock;
  std::shared_ptr<orvin::editor::testing::FakeTrackLoader> loader =
      std::make_shared<orvin::editor::testing::FakeTrackLoader>();
  orvin::editor::MultiTrackEngineModel editor{loader, std::make_shared<orvin::editor::testing::RecordingPlayer>(),
                                              clock, 100, 3};
  testsupport::TemporaryFolder folder{"home-model"};
  // The shared pointer handed out for it owns nothing, so the services do not keep it alive; it
  // must stay declared above the model.
  FakeSession session;
  // The fixture's session as the services take it (shared; here it lives as long as the fixture).
  std::shared_ptr<HomeSessionSource> sessionSource() { return std::shared_ptr<HomeSessionSource>(std::shared_ptr<void>(), &session); }
  ImportDefaults defaults;
  std::map<std::string, AudioClassification> verdicts;
  std::vector<std::pair<std::string, std::uint64_t>> recents;
  int raises = 0;
  // Recognition waits for recognitionHeld while holdRecognition is set; with settleNamesFirst it
  // tells that the names' verdicts are in before it waits. The last call's progress is kept.
  bool holdRecognition = false;
  bool settleNamesFirst = false;
  RecognitionProgress recognitionProgress;
  varda::panelkit::PanelClientPromise<bool> recognitionHeld;
  // What the stereo step converts, and the verdicts stored for the files it made.
  std::vector<StereoReplacement> conversions;
  bool holdConversion = false;
  varda::panelkit::PanelClientPromise<bool> conversionHeld;
  std::map<fs::path, AudioClassification> stored;
  int recognitions = 0;
  // Declared last so that it is destroyed first, while the editor, the session and the members its
  // callbacks use still exist.
  std::unique_ptr<HomeViewModel> model;
};

class HomeScreenModelTest : public HomeViewModelTest {
 protected:
  // The base constructor has already run here, so the model that services() passes on exists.
  HomeScreenModelTest() : screen(services()) {}

  HomeScreenModel::Services services() {
    HomeScreenModel::Services services{model.get(), sessionSource(), [this] { return proToolsRunning; },
                                       [this](AppState state) { chosen.push_back(state); }};
    services.now = [this] { return now; };
    return services;
  }

  // Fixed so that day wording does not depend on when the tests run. At 15:00, fourteen hours
  // earlier is 01:00 on the same day and still counts as today.
  QDateTime now{QDate(2026, 12, 18), QTime(15, 0)};
  bool proToolsRunning = false;
  // Records each switch in order, so an empty list proves that Home was not left.
  std::vector<AppState> chosen;
  // Kept below the members its callbacks read, so it goes first on destruction and before the base
  // class's model.
  HomeScreenModel screen;
};

}  // namespace orvin2::hometest
