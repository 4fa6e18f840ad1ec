// The kit's session reading over real gRPC against the workstation stand-in: the session-info
// repository through the real client reads the arrangement and the audio files of a session on
// disk on every host generation, refuses AAF media, and tells a workstation without a session from
// no workstation at all; the session watcher, over the real workspace registry in which the
// stand-in registers itself, follows the workstation's launch, its event stream, a broken stream
// and its quit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Paths/Paths.h"
#include "Platform/Workspace/Workspace.h"
#include "Platform/Workspace/WorkspaceNotificationCenter.h"
#include "StandIns/ProTools/AudioFileIO.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Errors/SessionContentError.h"
#include "VardaProToolsKit/Session/PTSLSessionInfoRepository.h"
#include "VardaProToolsKit/Session/PTSLSessionWatcher.h"
#include "VardaProToolsKit/Session/WorkspaceProToolsDetection.h"
#include "tests/Support/ReservedLoopbackPort.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using namespace varda::protools;
using namespace std::chrono_literals;
using standin::HostProfile;
using standin::ProToolsStandIn;
using standin::StandInOptions;
using testing::ElementsAre;
using testing::HasSubstr;
namespace fs = std::filesystem;

using testsupport::ReservedLoopbackPort;
using testsupport::TemporaryFolder;

void writeSilence(const fs::path& file, std::int64_t frames) {
  fs::create_directories(file.parent_path());
  standin::AudioFileIO::write(file, standin::BounceFileType::wav, 24, 48000, 1,
                              std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
}

// The clip as the arrangement should hold it.
SessionClipImport clip(const fs::path& file, double start, double duration, double sourceStart,
                       const std::string& name) {
  return SessionClipImport{
      .fileURL = file, .startTime = start, .duration = duration, .sourceStart = sourceStart, .clipName = name};
}

// A session "Song" at 48 kHz: a drum track with two clips of one file (the second from half a
// second into it), a stereo pad track playing a file kept outside the session folder, a stereo bass
// track playing a split-stereo pair (one file per channel), an empty folder track, and a clip that
// sits only in the clip list.
class SessionFixture {
 public:
  SessionFixture() {
    writeSilence(kick(), 96000);
    writeSilence(pad(), 48000);
    writeSilence(bassLeft(), 48000);
    writeSilence(bassRight(), 48000);
  }

  StandInOptions options(HostProfile profile) const {
    return StandInOptions{.port = 0, .profile = std::move(profile), .sessionFolder = sessionFolder()};
  }

  void fill(ProToolsStandIn& standIn) const {
    standIn.editSession([this](standin::SessionDocument& session) {
      session.tracks = {standin::StandInTrack{.id = "t1", .name = "Kick"},
                        standin::StandInTrack{.id = "t2", .name = "Pad", .format = "TF_Stereo"},
                        standin::StandInTrack{.id = "t4", .name = "Bass", .format = "TF_Stereo"},
                        standin::StandInTrack{.id = "t3", .name = "Drums", .type = "TT_BasicFolder"}};
      session.files = {standin::StandInAudioFile{.id = "f1", .path = kick(), .frames = 96000},
                       standin::StandInAudioFile{.id = "f2", .path = pad(), .frames = 48000},
                       standin::StandInAudioFile{.id = "f3", .path = bassLeft(), .frames = 48000},
                       standin::StandInAudioFile{.id = "f4", .path = bassRight(), .frames = 48000}};
      session.clips = {
          standin::StandInClip{.id = "c1", .name = "Kick", .fileId = "f1", .track = "Kick", .start = 48000,
                               .sourceStart = 0, .sourceEnd = 96000},
          standin::StandInClip{.id = "c2", .name = "Kick-01", .fileId = "f1", .track = "Kick", .start = 240000,
                               .sourceStart = 24000, .sourceEnd = 72000},
          standin::StandInClip{.id = "c3", .name = "Pad", .fileId = "f2", .track = "Pad", .start = 0,
                               .sourceStart = 0, .sourceEnd = 48000},
          standin::StandInClip{.id = "c5", .name = "Bass.L", .fileId = "f3", .track = "Bass", .start = 48000,
                               .sourceStart = 0, .sourceEnd = 48000, .channel = 1},
          standin::StandInClip{.id = "c6", .name = "Bass.R", .fileId = "f4", .track = "Bass", .start = 48000,
                               .sourceStart = 0, .sourceEnd = 48000, .channel = 2},
          standin::StandInClip{.id = "c4", .name = "Spare", .fileId = "f2", .track = "", .start = 0,
                               .sourceStart = 0, .sourceEnd = 24000}};
    });
  }

  fs::path sessionFolder() const { return folder_.path() / "Song"; }
  fs::path kick() const { return sessionFolder() / "Audio Files" / "Kick.wav"; }
  fs::path pad() const { return folder_.path() / "Library" / "Pad.wav"; }
  fs::path bassLeft() const { return sessionFolder() / "Audio Files" / "Bass.L.wav"; }
  fs::path bassRight() const { return sessionFolder() / "Audio Files" / "Bass.R.wav"; }
  std::vector<fs::path> audioFiles() const { return {kick(), pad(), bassLeft(), bassRight()}; }

  // The arrangement the repository should read; without the clip list the second kick clip starts
  // at the beginning of its file.
  std::vector<SessionTrackImport> arrangement(bool withClipList) const {
    return {SessionTrackImport{.name = "Kick",
                               .clips = {clip(kick(), 1.0, 2.0, 0.0, "Kick"),
                                         clip(kick(), 5.0, 1.0, withClipList ? 0.5 : 0.0, "Kick-01")}},
            SessionTrackImport{.name = "Pad", .clips = {clip(pad(), 0.0, 1.0, 0.0, "Pad")}},
            SessionTrackImport{.name = "Bass",
                               .clips = {clip(bassLeft(), 1.0, 1.0, 0.0, "Bass.L"),
                                         clip(bassRight(), 1.0, 1.0, 0.0, "Bass.R")}},
            SessionTrackImport{.name = "Drums", .clips = {}}};
  }

 private:
  TemporaryFolder folder_;
};

// A client and a repository of its own over a transport whose connection wait runs on `clock`.
struct RepositoryOverGrpc {
  RepositoryOverGrpc(std::uint16_t port, platform::VirtualClock& clock)
      : transport(std::make_shared<GRPCChannelPTSLTransport>(
            "127.0.0.1", port, GRPCChannelPTSLTransport::Options{.connectionWaitLimit = 30s, .sleeper = &clock})),
        client(std::make_shared<GRPCPTSLClient>("127.0.0.1", port, transport, "e2e-session",
                                                PTSLHeaderVersion::current)),
        repository(client) {}

  std::shared_ptr<GRPCChannelPTSLTransport> transport;
  std::shared_ptr<GRPCPTSLClient> client;
  PTSLSessionInfoRepository repository;
};

// --- The repository on every host generation

struct ReadingCase {
  const char* label;
  HostProfile profile;
  bool clipList;  // 2025.6 and later: source offsets from the clip list
  const char* timeFormat;
};
void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.label; }

class SessionReadingOverGrpcTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(SessionReadingOverGrpcTest, TheArrangementAndItsFilesComeThroughTheRealClient) {
  const ReadingCase& host = GetParam();
  SessionFixture session;
  ProToolsStandIn standIn(session.options(host.profile));
  session.fill(standIn);
  platform::VirtualClock clock;
  RepositoryOverGrpc reading(standIn.port(), clock);

  EXPECT_EQ(reading.repository.sessionArrangement(), session.arrangement(host.clipList));
  const auto exports = standIn.requests(PTSLCommand::exportSessionInfoAsText);
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_THAT(exports[0].body, HasSubstr(host.timeFormat));
  EXPECT_EQ(standIn.requests(PTSLCommand::getClipList).size(), host.clipList ? 1u : 0u);

  // The files the clips play, each once, in clip order; the clip-list-only clip adds nothing.
  EXPECT_EQ(reading.repository.sessionAudioFiles(), session.audioFiles());
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, SessionReadingOverGrpcTest,
    testing::Values(ReadingCase{"noVersion", HostProfile::noVersion(), false, R"("track_offset_options":"MinSecs")"},
                    ReadingCase{"v2024_10", HostProfile::v2024_10(), false, R"("track_offset_options":"MinSecs")"},
                    ReadingCase{"v2025_6_0", HostProfile::v2025_6_0(), true, R"("location_type":"TLType_MinSecs")"},
                    ReadingCase{"v2025_10_0", HostProfile::v2025_10_0(), true, R"("location_type":"TLType_MinSecs")"}),
    [](const auto& info) { return std::string(info.param.label); });

// --- What the workstation writes, and what it has open

class SessionReadingFaultTest : public testing::Test {
 protected:
  SessionFixture session;
  platform::VirtualClock clock;
};

TEST_F(SessionReadingFaultTest, CrLfLineBreaksReadAsLineFeeds) {
  auto options = session.options(HostProfile::v2025_10_0());
  options.sessionInfoText.lineBreak = standin::LineBreak::crLf;
  ProToolsStandIn standIn(std::move(options));
  session.fill(standIn);
  RepositoryOverGrpc reading(standIn.port(), clock);
  EXPECT_EQ(reading.repository.sessionArrangement(), session.arrangement(true));

  reading.client->connect("Varda!", "Orvin 2");
  EXPECT_THAT(reading.client->exportSessionInfoAsText(),
              HasSubstr("T R A C K  L I S T I N G\r\nTRACK NAME:\tKick\r\n"));
}

TEST_F(SessionReadingFaultTest, MediaFromAnAafFileIsRefusedAndTheReportedFilesStandIn) {
  auto options = session.options(HostProfile::v2025_10_0());
  options.sessionInfoText.aafMediaFile = "Conform.aaf";
  ProToolsStandIn standIn(std::move(options));
  session.fill(standIn);
  RepositoryOverGrpc reading(standIn.port(), clock);

  EXPECT_THROW(reading.repository.sessionArrangement(), SessionContentError);
  // Without an arrangement the files are the ones the workstation reports that exist.
  EXPECT_EQ(reading.repository.sessionAudioFiles(), session.audioFiles());
}

TEST_F(SessionReadingFaultTest, NoSessionIsToldApartFromNoWorkstation) {
  // A workstation without a session: the arrangement fails as "no session open".
  {
    ProToolsStandIn standIn(StandInOptions{.profile = HostProfile::v2025_10_0()});
    RepositoryOverGrpc reading(standIn.port(), clock);
    EXPECT_FALSE(reading.repository.hasOpenSession());
    EXPECT_EQ(reading.repository.currentSessionInfo(), std::nullopt);
    try {
      reading.repository.sessionArrangement();
      ADD_FAILURE() << "an arrangement without a session";
    } catch (const PTSLError&) {
      EXPECT_TRUE(PTSLSessionInfoRepository::isNoOpenSession(std::current_exception()));
      EXPECT_FALSE(PTSLSessionInfoRepository::isConnectionFailure(std::current_exception()));
    }
    EXPECT_TRUE(reading.repository.sessionAudioFiles().empty());
  }

  // No workstation: once the connection wait runs out, an empty arrangement and no failure.
  const ReservedLoopbackPort nothingListens;
  RepositoryOverGrpc reading(nothingListens.port(), clock);
  auto arrangement = std::async(std::launch::async, [&] { return reading.repository.sessionArrangement(); });
  clock.waitForSleepers(1);
  clock.advance(30s);
  EXPECT_TRUE(arrangement.get().empty());
}

// --- The watcher over the workspace registry

// The workspace detection, with every answer kept so a test can wait until a probe has happened.
class ObservedDetection final : public ProToolsDetecting {
 public:
  explicit ObservedDetection(platform::Workspace workspace) : detection_(std::move(workspace)) {}

  bool isProToolsRunning() override {
    const bool running = detection_.isProToolsRunning();
    {
      std::lock_guard lock(mutex_);
      answers_.push_back(running);
    }
    answered_.notify_all();
    return running;
  }

  // How many answers said "not running" so far.
  std::size_t notRunningAnswers() {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(answers_.begin(), answers_.end(), false));
  }

  // Waits until at least `count` answers said "not running"; the bound only keeps a broken run from
  // hanging.
  void waitForNotRunningAnswers(std::size_t count) {
    std::unique_lock lock(mutex_);
    EXPECT_TRUE(answered_.wait_for(
        lock, 30s, [&] { return static_cast<std::size_t>(std::count(answers_.begin(), answers_.end(), false)) >= count; }));
  }

 private:
  WorkspaceProToolsDetection detection_;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::vector<bool> answers_;
};

TEST(SessionWatcherOverGrpc, FollowsTheWorkstationFromLaunchToQuit) {
  SessionFixture session;
  TemporaryFolder runtime;
  const platform::Workspace workspace(runtime.path() / platform::Workspace::kFolderName);
  platform::VirtualClock livenessClock;
  platform::WorkspaceNotificationCenter notifications(workspace, livenessClock);

  // The port the workstation will serve on, kept from the tests beside this one until it does.
  const ReservedLoopbackPort reserved;
  const std::uint16_t port = reserved.port();
  platform::VirtualClock connectionClock;
  RepositoryOverGrpc connection(port, connectionClock);
  auto detection = std::make_shared<ObservedDetection>(workspace);
  platform::VirtualClock retryClock;
  auto watcher = std::make_unique<PTSLSessionWatcher>(connection.client, detection, 1.0, notifications, retryClock);
  const auto events = watcher->events();

  // Not running: the probe finds nothing and nothing is published (the first event below is the
  // subscription).
  watcher->start();
  detection->waitForNotRunningAnswers(1);

  // The workstation launches and registers: subscribed, then its events.
  auto options = session.options(HostProfile::v2025_10_0());
  options.port = port;
  options.workspaceFolder = workspace.folder();
  auto standIn = std::make_unique<ProToolsStandIn>(std::move(options));
  EXPECT_EQ(events->next({}), ProToolsSessionEvent::subscribed);
  ASSERT_TRUE(standIn->waitForEventStreams(1));
  standIn->emitSessionEvent({"EId_SessionOpened", "{}"});
  EXPECT_EQ(events->next({}), ProToolsSessionEvent::opened);

  // A broken stream: after the retry pause the watcher subscribes again.
  standIn->restart();
  ASSERT_TRUE(standIn->waitForNoEventStreams());
  retryClock.waitForSleepers(1);
  retryClock.advance(1s);
  EXPECT_EQ(events->next({}), ProToolsSessionEvent::subscribed);
  ASSERT_TRUE(standIn->waitForEventStreams(1));
  standIn->emitSessionEvent({"EId_SessionClosed", "{}"});
  EXPECT_EQ(events->next({}), ProToolsSessionEvent::closed);

  // The workstation quits: one proToolsQuit. Another application's launch probes again and finds
  // it still gone; the sequence then holds nothing more.
  standIn.reset();
  EXPECT_EQ(events->next({}), ProToolsSessionEvent::proToolsQuit);
  const std::size_t notRunning = detection->notRunningAnswers();
  const auto other = workspace.registerRunningApplication("com.example.Other");
  detection->waitForNotRunningAnswers(notRunning + 1);
  watcher.reset();
  EXPECT_EQ(events->next({}), std::nullopt);
}

}  // namespace
