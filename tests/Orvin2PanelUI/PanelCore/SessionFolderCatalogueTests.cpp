// The catalogue of the open session's folder tracks: what a read publishes, how a failed read is
// told apart from a session without folders, which read wins, and when the session manager's
// publications start one.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/PanelCore/SessionFolderCatalogue.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/OneShotGate.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

using varda::protools::PTSLError;
using varda::protools::SessionInfo;
using varda::protools::Track;
using varda::protools::TrackType;
using Names = std::vector<std::string>;

Track folderTestTrack(const char* name, TrackType type, const char* parent = "") {
  Track track;
  track.name = name;
  track.type = type;
  track.parent = parent;
  return track;
}

SessionInfo folderTestSession(const char* path) {
  SessionInfo session;
  session.name = "Song";
  session.path = std::filesystem::path(path);
  return session;
}

// A catalogue over a fake client, with the open session set by the test.
struct FolderCatalogueRig {
  std::shared_ptr<testsupport::FakePTSLClient> ptsl = std::make_shared<testsupport::FakePTSLClient>();
  std::mutex mutex;
  std::optional<SessionInfo> session = folderTestSession("/s/Song.ptx");
  std::condition_variable published;
  std::atomic<int> publications{0};
  SessionFolderCatalogue catalogue{ptsl,
                                   [this] {
                                     std::lock_guard lock(mutex);
                                     return session;
                                   },
                                   [this] {
                                     std::lock_guard lock(mutex);
                                     ++publications;
                                     published.notify_all();
                                   }};

  void waitForPublications(int count) {
    std::unique_lock lock(mutex);
    published.wait(lock, [&] { return publications >= count; });
  }

  void open(std::optional<SessionInfo> next) {
    {
      std::lock_guard lock(mutex);
      session = next;
    }
    catalogue.sessionPublished(next);
  }
  SessionFolderCatalogue::State refreshed() {
    catalogue.refresh();
    catalogue.waitUntilIdle();
    return catalogue.state();
  }
};

TEST(SessionFolderCatalogueTest, PublishesTheFolderTracksInTrackListOrderAtEveryDepth) {
  FolderCatalogueRig rig;
  rig.ptsl->onGetTrackList([] {
    return std::vector<Track>{
        folderTestTrack("Drums", TrackType::basicFolder), folderTestTrack("Kick", TrackType::audio, "Drums"),
        folderTestTrack("Kicks", TrackType::basicFolder, "Drums"), folderTestTrack("Bus", TrackType::aux),
        folderTestTrack("Stems", TrackType::routingFolder), folderTestTrack("Master", TrackType::master),
        folderTestTrack("VCA", TrackType::vca), folderTestTrack("Stems", TrackType::routingFolder),
    };
  });
  EXPECT_TRUE(rig.catalogue.folders().empty());  // creating it reads nothing
  EXPECT_TRUE(rig.ptsl->calls().empty());

  const SessionFolderCatalogue::State state = rig.refreshed();
  EXPECT_EQ(state.folders, (Names{"Drums", "Kicks", "Stems", "Stems"}));
  EXPECT_FALSE(state.failure);
  EXPECT_EQ(rig.ptsl->calls(), (Names{"connect Varda!/Orvin", "getTrackList", "close"}));
  EXPECT_EQ(rig.publications.load(), 1);
}

// A read that fails is a failure the views can show, not a session without folders; the next good
// read clears it.
TEST(SessionFolderCatalogueTest, AFailedReadIsReportedAsAFailureNotAsNoFolders) {
  using Kind = SessionFolderCatalogue::ReadFailure::Kind;
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "general"});
  FolderCatalogueRig rig;
  rig.ptsl->onGetTrackList([] { return std::vector<Track>{folderTestTrack("Drums", TrackType::basicFolder)}; });
  ASSERT_EQ(rig.refreshed().folders, Names{"Drums"});

  rig.ptsl->onConnect([] { throw PTSLError::connectionFailed("Pro Tools is not running"); });
  SessionFolderCatalogue::State state = rig.refreshed();
  EXPECT_TRUE(state.folders.empty());
  ASSERT_TRUE(state.failure);
  EXPECT_EQ(state.failure->kind, Kind::proToolsUnreachable);
  EXPECT_EQ(state.failure->message(),
            std::string(SessionFolderCatalogue::ReadFailure::kProToolsUnreachableMessage) + PTSLError::connectionFailed("Pro Tools is not running").what());
  EXPECT_EQ(rig.ptsl->callCount("getTrackList"), 1u);  // nothing asked after a refused registration
  EXPECT_EQ(rig.ptsl->calls().back(), "close");

  rig.ptsl->onConnect([] {});
  rig.ptsl->onGetTrackList([]() -> std::vector<Track> { throw PTSLError::commandFailed("track list refused"); });
  state = rig.refreshed();
  EXPECT_TRUE(state.folders.empty());
  ASSERT_TRUE(state.failure);
  EXPECT_EQ(state.failure->kind, Kind::trackListFailed);
  EXPECT_EQ(rig.ptsl->calls().back(), "close");

  rig.ptsl->onGetTrackList([] { return std::vector<Track>{}; });
  EXPECT_EQ(rig.refreshed(), SessionFolderCatalogue::State{});  // a session without folders

  const Names messages = log.messages();
  ASSERT_EQ(messages.size(), 2u);  // one error line per failed read
  EXPECT_EQ(messages[0].rfind("session folders: PTSL read failed — ", 0), 0u) << messages[0];
}

TEST(SessionFolderCatalogueTest, OnlyTheLatestReadPublishes) {
  FolderCatalogueRig rig;
  // A newer refresh stops the older read's scripting call, which then publishes nothing.
  std::atomic<bool> secondStarted{false};
  rig.ptsl->onGetTrackList([&] {
    return std::vector<Track>{folderTestTrack(secondStarted ? "Latest" : "Stale", TrackType::basicFolder)};
  });
  rig.ptsl->holdNext("getTrackList");
  rig.catalogue.refresh();
  rig.ptsl->waitForCalls("getTrackList");
  secondStarted = true;
  rig.catalogue.refresh();
  rig.catalogue.waitUntilIdle();
  EXPECT_EQ(rig.catalogue.folders(), Names{"Latest"});
  EXPECT_EQ(rig.publications.load(), 1);

  // A call that does not stop in time and answers after the newer read published is dropped too.
  testsupport::OneShotGate staleCallEntered;
  testsupport::OneShotGate lateAnswer;
  std::atomic<bool> newerRefresh{false};
  rig.ptsl->onGetTrackList([&] {
    if (!newerRefresh) {
      staleCallEntered.open();
      lateAnswer.waitIgnoringStop();
      return std::vector<Track>{folderTestTrack("Stale", TrackType::basicFolder)};
    }
    return std::vector<Track>{folderTestTrack("Newest", TrackType::routingFolder)};
  });
  rig.catalogue.refresh();
  staleCallEntered.waitIgnoringStop();
  newerRefresh = true;
  rig.catalogue.refresh();
  rig.waitForPublications(2);
  lateAnswer.open();
  rig.catalogue.waitUntilIdle();
  EXPECT_EQ(rig.catalogue.folders(), Names{"Newest"});
  EXPECT_EQ(rig.publications.load(), 2);
}

TEST(SessionFolderCatalogueTest, SessionChangesRefreshAndNoSessionEmptiesWithoutAsking) {
  FolderCatalogueRig rig;
  rig.ptsl->onGetTrackList([] { return std::vector<Track>{folderTestTrack("Drums", TrackType::basicFolder)}; });

  rig.open(folderTestSession("/s/Song.ptx"));  // the session open at creation: already seen
  rig.catalogue.waitUntilIdle();
  EXPECT_TRUE(rig.ptsl->calls().empty());

  rig.open(folderTestSession("/s/Other.ptx"));
  rig.catalogue.waitUntilIdle();
  EXPECT_EQ(rig.catalogue.folders(), Names{"Drums"});
  SessionInfo renamed = folderTestSession("/s/Other.ptx");
  renamed.sampleRate = 96000;
  rig.open(renamed);  // same path: no new read
  rig.catalogue.waitUntilIdle();
  EXPECT_EQ(rig.ptsl->callCount("getTrackList"), 1u);

  rig.open(std::nullopt);  // closed: emptied at once, nothing asked
  EXPECT_EQ(rig.catalogue.state(), SessionFolderCatalogue::State{});
  EXPECT_EQ(rig.ptsl->callCount("connect"), 1u);
  EXPECT_EQ(rig.refreshed(), SessionFolderCatalogue::State{});
  EXPECT_EQ(rig.ptsl->callCount("connect"), 1u);
}

}  // namespace
}  // namespace orvin2
