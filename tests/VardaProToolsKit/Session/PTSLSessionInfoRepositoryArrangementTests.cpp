// The session-info repository's arrangement assembly and audio-file list, against a scripted client
// and real files in a temporary folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Errors/SessionContentError.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "VardaProToolsKit/Session/PTSLSessionInfoRepository.h"
#include "tests/VardaProToolsKit/Session/RepositoryTestSupport.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::CancellationError;
using platform::LogLevel;
using testsupport::FakePTSLClient;
using testsupport::kConnect;
using testsupport::LoggedLine;
using varda::protools::PTSLClip;
using varda::protools::PTSLError;
using varda::protools::PTSLSessionInfoRepository;
using varda::protools::PTSLVersion;
using varda::protools::SessionClipImport;
using varda::protools::SessionContentError;
using varda::protools::SessionInfo;
using varda::protools::SessionTrackImport;
namespace fs = std::filesystem;

// One arrangement read makes all its calls within a single connection, in this order. The 48000 is
// the sample rate from the scripted SessionInfo, handed on to the clip list call.
const std::vector<std::string> kArrangementCalls = {kConnect, "sessionInfo", "exportSessionInfoAsText",
                                                    "clipList 48000", "close"};

// Two tracks; "Kick-01" is a clip of the whole-file clip "Kick" and plays the same file.
const std::string kSessionText =
    "SESSION NAME:\tSong\n"
    "\n"
    "O N L I N E  C L I P S  I N  S E S S I O N\n"
    "CLIP NAME\tSource File\n"
    "Kick\tKick.wav\n"
    "Bass\tBass.wav\n"
    "\n"
    "T R A C K  L I S T I N G\n"
    "TRACK NAME:\tDrums\n"
    "COMMENTS:\t\n"
    "CHANNEL \tEVENT   \tCLIP NAME\tSTART TIME\tEND TIME\tDURATION\tSTATE\n"
    "1\t1\tKick\t0:01.000\t0:03.000\t0:02.000\tUnmuted\n"
    "1\t2\tKick-01\t0:05.000\t0:06.000\t0:01.000\tUnmuted\n"
    "\n"
    "TRACK NAME:\tBass\n"
    "CHANNEL \tEVENT   \tCLIP NAME\tSTART TIME\tEND TIME\tDURATION\tSTATE\n"
    "1\t1\tBass\t0:02.500\t0:04.500\t0:02.000\tUnmuted\n"
    "\n";

// Where Pro Tools' clip list puts the clips' sources.
const std::vector<PTSLClip> kClipList = {
    PTSLClip{.fileID = "1", .name = "Kick", .timelineStart = 1.0, .sourceStart = 10.0, .sourceEnd = 12.5},
    PTSLClip{.fileID = "2", .name = "Bass", .timelineStart = 2.5, .sourceStart = 0.5, .sourceEnd = 2.0},
};

// Each test gets a fresh folder, client, repository and log capture. SetUp scripts a session that
// reads successfully, and a test then overrides just the answers it is about.
class ArrangementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the path needs a writable string and
    // root_ can only be set after the call.
    std::string pattern = (fs::temp_directory_path() / "SessionArrangementTest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The session file is never created on disk; the tests need only its path. The audio folder
    // beside it does exist.
    sessionFile_ = root_ / "Song" / "Song.ptx";
    audioFolder_ = root_ / "Song" / "Audio Files";
    fs::create_directories(audioFolder_);
    // The path is read when the call arrives, not when the script is set, so the fixture must
    // outlive the calls of the client.
    client_->onSessionInfo([this] { return SessionInfo{"Song", sessionFile_, 48000, 24}; });
    client_->onExportSessionInfoAsText([] { return kSessionText; });
    client_->onClipList([](double) { return kClipList; });
  }
  void TearDown() override { fs::remove_all(root_); }

  // Creates the parent folders too, so tests can put files into MIDI or Video folders that SetUp
  // did not make.
  void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }

  // The repository's own lines (the parser's summary line left out).
  std::vector<LoggedLine> logged() const {
    std::vector<LoggedLine> lines;
    for (const auto& entry : log_.entries()) {
      // rfind with position 0 matches only at the start of the message, so it works as a prefix
      // test.
      if (entry.message.rfind("sessionArrangement", 0) == 0) lines.push_back({entry.level, entry.message});
    }
    return lines;
  }

  // The session text names bare files such as "Kick.wav"; the expected clips carry the full path
  // inside the audio folder.
  SessionClipImport clip(const std::string& file, double start, std::optional<double> duration, double sourceStart,
                         const std::string& name) const {
    return SessionClipImport{audioFolder_ / file, start, duration, sourceStart, name};
  }

  fs::path root_;
  fs::path sessionFile_;
  fs::path audioFolder_;
  // Has to be declared before repository_, whose initializer uses it, as members are initialized
  // in declaration order.
  std::shared_ptr<FakePTSLClient> client_ = std::make_shared<FakePTSLClient>();
  PTSLSessionInfoRepository repository_{client_};
  platform::LogCapture log_{{.subsystem = std::string(varda::protools::kPtslLogSubsystem),
                             .category = std::string(varda::protools::kPtslLogCategory)}};
};

// --- Arrangement ---

TEST_F(ArrangementTest, SourceOffsetsComeFromTheClipListFrom2025Point6On) {
  struct Case {
    std::string name;
    std::optional<PTSLVersion> host;
    bool offsets;
  };
  // 2025.10 guards against comparing versions as text, where "10" would sort before "6". An
  // unknown host is treated like an old one.
  const std::vector<Case> cases = {{"unknown host", std::nullopt, false},
                                   {"2024.10.0", PTSLVersion{2024, 10, 0}, false},
                                   {"2025.6.0", PTSLVersion{2025, 6, 0}, true},
                                   {"2025.10.0", PTSLVersion{2025, 10, 0}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    client_->setHostVersion(c.host);
    // The exact log match below would otherwise also see the lines of the previous row.
    log_.clear();
    // With offsets the length comes from the source range: Kick runs from 10.0 to 12.5, giving 2.5
    // seconds instead of the 2.0 in the text, and Bass from 0.5 to 2.0, giving 1.5. Kick-01 has no
    // entry in the clip list, so it keeps its 1.0 second and offset 0 on every host.
    const auto kick = c.offsets ? clip("Kick.wav", 1.0, 2.5, 10.0, "Kick") : clip("Kick.wav", 1.0, 2.0, 0, "Kick");
    const auto bass = c.offsets ? clip("Bass.wav", 2.5, 1.5, 0.5, "Bass") : clip("Bass.wav", 2.5, 2.0, 0, "Bass");
    EXPECT_EQ(repository_.sessionArrangement(),
              (std::vector<SessionTrackImport>{{"Drums", {kick, clip("Kick.wav", 5.0, 1.0, 0, "Kick-01")}},
                                               {"Bass", {bass}}}));
    // On the older hosts the log reports 0 entries although the script still offers two. The
    // length count stays at 3 either way, because the text already has a duration for each clip.
    // The starts are 1.0, 5.0 and 2.5, hence the range from 1 to 5 seconds.
    EXPECT_THAT(logged(),
                ElementsAre(LoggedLine{LogLevel::info, "sessionArrangement: parsed 2 tracks, 3 clips total"},
                            LoggedLine{LogLevel::info,
                                       c.offsets ? "sessionArrangement: clip list 2 entries \u2192 2 clip(s) with a "
                                                   "source offset, 3 with a length"
                                                 : "sessionArrangement: clip list 0 entries \u2192 0 clip(s) with a "
                                                   "source offset, 3 with a length"},
                            LoggedLine{LogLevel::debug,
                                       "sessionArrangement \u2192 2 tracks, 3 clips, 3 distinct starts, range "
                                       "1.000000\u20265.000000s"}));
  }
  // One close per read: no row leaves its connection open or closes it twice.
  EXPECT_EQ(client_->callCount("close"), cases.size());
}

TEST_F(ArrangementTest, AFailedClipListReadLeavesTheClipsAsTheTextHasThem) {
  // The clip list only refines the result, so its failure is logged as an error and the
  // arrangement is still returned.
  client_->onClipList([](double) -> std::vector<PTSLClip> { throw PTSLError::commandFailed("Pro Tools is busy."); });
  const auto tracks = repository_.sessionArrangement();
  ASSERT_EQ(tracks.size(), 2u);
  // Kick has the duration 2.0 and offset 0 of the text, not the 2.5 and 10.0 of the clip list.
  EXPECT_EQ(tracks[0].clips[0], clip("Kick.wav", 1.0, 2.0, 0, "Kick"));
  EXPECT_THAT(logged()[0], (LoggedLine{LogLevel::error,
                                       "sessionArrangement: clip list read FAILED (commandFailed(Pro Tools is busy.)) "
                                       "\u2014 clips load without source offsets"}));
  EXPECT_EQ(client_->calls(), kArrangementCalls);
}

TEST_F(ArrangementTest, ASessionWithoutPathHasNoArrangement) {
  client_->onSessionInfo([] { return SessionInfo{"Untitled", std::nullopt, 48000, 24}; });
  EXPECT_THAT(repository_.sessionArrangement(), IsEmpty());
  // A missing path does not shorten the read: the export and the clip list are still requested and
  // the connection is closed before the empty result is returned.
  EXPECT_EQ(client_->calls(), kArrangementCalls);
  EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(ArrangementTest, AafMediaIsRefusedOnlyWhenTheTextHasTracks) {
  // The extension is in capitals here and in lower case in the second script below. The headings
  // have no spaces between their letters, unlike kSessionText, and the logged counts show that
  // this form is parsed as well.
  client_->onExportSessionInfoAsText([] {
    return std::string("ONLINE CLIPS IN SESSION\nKick\tMix.AAF\n\nTRACK LISTING\nTRACK NAME:\tDrums\n"
                       "CHANNEL\tEVENT\tCLIP NAME\tSTART\n1\t1\tKick\t0:01\n\n");
  });
  EXPECT_THROW(repository_.sessionArrangement(), SessionContentError);
  // Only these two lines matter here; IsSupersetOf allows others beside them.
  EXPECT_THAT(logged(),
              ::testing::IsSupersetOf(
                  {LoggedLine{LogLevel::error,
                              "sessionArrangement: 1 tracks, 1 clips, .aaf media referenced \u2192 AAF not supported"},
                   LoggedLine{LogLevel::error,
                              "sessionArrangement failed (protocol failure, not a closed PT): aafMediaNotSupported"}}));
  // The gate must be free even after an exception, or the next read would wait for it.
  EXPECT_FALSE(repository_.gate().isHeld());

  // The same kind of media without any track is no error, just an empty arrangement.
  client_->onExportSessionInfoAsText([] { return std::string("ONLINE CLIPS IN SESSION\nKick\tMix.aaf\n"); });
  EXPECT_THAT(repository_.sessionArrangement(), IsEmpty());
}

TEST_F(ArrangementTest, FailuresAreSortedByKind) {
  // Three outcomes are kept apart. A failed connection gives an empty result and a debug line, a
  // missing session is thrown on with an info line, and a refused command is thrown on with an
  // error line.
  struct Case {
    std::string name;
    std::function<void(FakePTSLClient&)> script;
    bool fails;
    LoggedLine line;
  };
  const std::vector<Case> cases = {
      {"Pro Tools not running",
       [](FakePTSLClient& client) { client.onConnect([] { throw PTSLError::connectionFailed("refused"); }); }, false,
       {LogLevel::debug, "sessionArrangement \u2192 []: connectionFailed(refused)"}},
      {"no session open",
       [](FakePTSLClient& client) {
         client.onSessionInfo([]() -> SessionInfo { throw PTSLError::noOpenSession("No session"); });
       },
       true, {LogLevel::info, "sessionArrangement failed: Pro Tools is running with no session open"}},
      {"the text export refused",
       [](FakePTSLClient& client) {
         client.onExportSessionInfoAsText([]() -> std::string { throw PTSLError::commandFailed("Busy."); });
       },
       true, {LogLevel::error, "sessionArrangement failed (protocol failure, not a closed PT): commandFailed(Busy.)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new client and repository per row keep one row's failing script from affecting the next.
    auto client = std::make_shared<FakePTSLClient>();
    client->onSessionInfo([this] { return SessionInfo{"Song", sessionFile_, 48000, 24}; });
    client->onExportSessionInfoAsText([] { return kSessionText; });
    // Runs after the default answers so that the row's script replaces them.
    c.script(*client);
    PTSLSessionInfoRepository repository(client);
    log_.clear();
    if (c.fails) {
      EXPECT_THROW(repository.sessionArrangement(), PTSLError);
    } else {
      EXPECT_THAT(repository.sessionArrangement(), IsEmpty());
    }
    EXPECT_THAT(logged(), ElementsAre(c.line));
    // Closing comes last in each row, even when connect itself threw.
    EXPECT_EQ(client->calls().back(), "close");
    EXPECT_FALSE(repository.gate().isHeld());
  }
}

TEST_F(ArrangementTest, ACancelledHolderSeesTheCancellationAndFreesTheGate) {
  // The next export call will block inside the client, which keeps the reader holding the gate
  // while the test acts.
  client_->holdNext("exportSessionInfoAsText");
  std::stop_source cancel;
  auto arrangement =
      std::async(std::launch::async, [this, token = cancel.get_token()] { return repository_.sessionArrangement(token); });
  // Without this wait the stop could arrive before the export began, and the recorded calls would
  // be shorter than expected.
  client_->waitForCalls("exportSessionInfoAsText");
  cancel.request_stop();
  // get() joins the reader and rethrows its exception here, so the checks below run after it has
  // finished.
  EXPECT_THROW(arrangement.get(), CancellationError);
  // No clip list is requested after the cancellation, but the connection is still closed.
  EXPECT_THAT(client_->calls(), ElementsAre(kConnect, "sessionInfo", "exportSessionInfoAsText", "close"));
  EXPECT_FALSE(repository_.gate().isHeld());
  // A cancellation is the caller's choice and is not logged as a failure.
  EXPECT_THAT(logged(), IsEmpty());
}

// --- Audio files ---

TEST_F(ArrangementTest, AudioFilesAreTheArrangementsFilesOnceInClipOrder) {
  // Kick.wav is used by two clips but listed once, at its first use. Neither file exists on disk,
  // so paths taken from the arrangement are not checked for existence.
  EXPECT_THAT(repository_.sessionAudioFiles(), ElementsAre(audioFolder_ / "Kick.wav", audioFolder_ / "Bass.wav"));
  EXPECT_EQ(client_->calls(), kArrangementCalls);
}

TEST_F(ArrangementTest, TracksWithoutClipsGiveNoFilesAndNoFallback) {
  // A track without clips still counts as an arrangement, so the empty list is final. The calls
  // below show that no second connection is made to look for files elsewhere.
  client_->onExportSessionInfoAsText([] { return std::string("TRACK LISTING\nTRACK NAME:\tEmpty\n\n"); });
  EXPECT_THAT(repository_.sessionAudioFiles(), IsEmpty());
  EXPECT_EQ(client_->calls(), kArrangementCalls);
}

TEST_F(ArrangementTest, WithoutArrangementTheReportedAudioFilesThatExistAreUsed) {
  // An empty export has no tracks, which sends the repository on to the files Pro Tools reports.
  client_->onExportSessionInfoAsText([] { return std::string(); });
  for (const auto* name : {"a.wav", "B.WAV", "Loop.m4a"}) touch(audioFolder_ / name);
  touch(root_ / "Song" / "MIDI" / "x.mid");
  touch(root_ / "Song" / "Video" / "v.mov");
  // The report mixes the cases: the MIDI and video files exist but are not audio, and deleted.wav
  // was never created. What remains keeps the reported order, and a.wav appears twice because this
  // path does not remove duplicates.
  client_->onSessionFileLocations([this] {
    return std::vector<fs::path>{audioFolder_ / "a.wav", root_ / "Song" / "MIDI" / "x.mid",
                                 root_ / "Song" / "Video" / "v.mov", audioFolder_ / "deleted.wav",
                                 audioFolder_ / "B.WAV", audioFolder_ / "a.wav", audioFolder_ / "Loop.m4a"};
  });
  EXPECT_THAT(repository_.sessionAudioFiles(),
              ElementsAre(audioFolder_ / "a.wav", audioFolder_ / "B.WAV", audioFolder_ / "a.wav",
                          audioFolder_ / "Loop.m4a"));
  auto expected = kArrangementCalls;
  // The fallback uses a connection of its own, opened after the arrangement's has been closed.
  expected.insert(expected.end(), {kConnect, "sessionFileLocations", "close"});
  EXPECT_EQ(client_->calls(), expected);
}

TEST_F(ArrangementTest, WithoutReportedAudioFilesTheAudioFolderIsListedInBrowserOrder) {
  client_->onExportSessionInfoAsText([] { return std::string(); });
  // Browser order compares numbers by value and ignores letter case, giving 2, 9, 10. A plain byte
  // sort would put "Take 10" first and the lower-case "take 9" last. Notes.txt is left out because
  // it is not audio.
  for (const auto* name : {"Take 10.wav", "take 9.WAV", "Notes.txt", "Take 2.aif"}) touch(audioFolder_ / name);
  touch(root_ / "Song" / "x.mid");
  const std::vector<fs::path> expected = {audioFolder_ / "Take 2.aif", audioFolder_ / "take 9.WAV",
                                          audioFolder_ / "Take 10.wav"};

  struct Case {
    std::string name;
    std::function<std::vector<fs::path>()> reported;
    std::optional<fs::path> sessionPath;
  };
  // The first three rows differ in why the report yields no audio file: an error, an empty list,
  // and a file of another kind that does exist. The last two differ in the session path: an
  // upper-case extension is still recognised as a session file, and a path that is the session
  // folder itself is used directly.
  const std::vector<Case> cases = {
      {"the report fails", []() -> std::vector<fs::path> { throw PTSLError::commandFailed("Busy."); }, sessionFile_},
      {"nothing reported", [] { return std::vector<fs::path>{}; }, sessionFile_},
      {"only a MIDI file", [this] { return std::vector<fs::path>{root_ / "Song" / "x.mid"}; }, sessionFile_},
      {"the session file in capitals", [] { return std::vector<fs::path>{}; }, root_ / "Song" / "Song.PTX"},
      {"the session folder", [] { return std::vector<fs::path>{}; }, root_ / "Song"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    client_->onSessionFileLocations(c.reported);
    client_->onSessionInfo([path = c.sessionPath] { return SessionInfo{"Song", path, 48000, 24}; });
    EXPECT_EQ(repository_.sessionAudioFiles(), expected);
  }
}

TEST_F(ArrangementTest, AMissingAudioFolderGivesNoFiles) {
  client_->onExportSessionInfoAsText([] { return std::string(); });
  client_->onSessionFileLocations([] { return std::vector<fs::path>{}; });
  // SetUp created this folder, so it has to be removed; listing a folder that is not there must
  // give an empty result, not an exception.
  fs::remove_all(audioFolder_);
  EXPECT_THAT(repository_.sessionAudioFiles(), IsEmpty());
}

TEST_F(ArrangementTest, ProToolsNotRunningGivesNoFiles) {
  // Connecting fails on each attempt, so every stage is tried and its failure is absorbed.
  client_->onConnect([] { throw PTSLError::connectionFailed("refused"); });
  EXPECT_THAT(repository_.sessionAudioFiles(), IsEmpty());
  // Arrangement (closes after the failure), referenced files (no close after a failed
  // registration), current session (closes after the failure).
  EXPECT_THAT(client_->calls(), ElementsAre(kConnect, "close", kConnect, kConnect, "close"));
}

TEST_F(ArrangementTest, ACancelledCallerOfTheAudioFilesSeesTheCancellation) {
  // Cancelled while waiting for the gate before the arrangement: no fallback is tried.
  client_->holdNext("sessionInfo");
  // The holder blocks inside sessionInfo while it owns the gate, so the second caller cannot get
  // as far as the client.
  auto holder = std::async(std::launch::async, [this] { repository_.currentSessionInfo(); });
  client_->waitForCalls("sessionInfo");
  std::stop_source cancelWaiting;
  auto waiting =
      std::async(std::launch::async, [this, token = cancelWaiting.get_token()] { repository_.sessionAudioFiles(token); });
  // Ensures that the second caller is really queued at the gate; cancelling earlier would test a
  // different moment.
  repository_.gate().waitForWaiters(1);
  cancelWaiting.request_stop();
  EXPECT_THROW(waiting.get(), CancellationError);
  // The holder is released only after the cancelled caller has returned, which proves that the
  // cancellation did not depend on the gate becoming free.
  client_->releaseHeld();
  holder.get();
  // Only the holder's calls are recorded: the cancelled caller never connected. Waiting for the
  // holder first makes sure its close is already in the list.
  EXPECT_THAT(client_->calls(), ElementsAre(kConnect, "sessionInfo", "close"));

  // Cancelled while Pro Tools lists the session's files: the audio folder is not listed.
  client_->onExportSessionInfoAsText([] { return std::string(); });
  // This time the arrangement stage completes with an empty result and the reader blocks in the
  // second stage.
  client_->holdNext("sessionFileLocations");
  std::stop_source cancelReading;
  auto reading =
      std::async(std::launch::async, [this, token = cancelReading.get_token()] { repository_.sessionAudioFiles(token); });
  client_->waitForCalls("sessionFileLocations");
  cancelReading.request_stop();
  EXPECT_THROW(reading.get(), CancellationError);
  // A single copy of the list is kept so that both iterators below belong to the same vector. Only
  // the last three calls matter, since those of the earlier reads come before them.
  const auto calls = client_->calls();
  EXPECT_THAT(std::vector<std::string>(calls.end() - 3, calls.end()),
              ElementsAre(kConnect, "sessionFileLocations", "close"));
  EXPECT_FALSE(repository_.gate().isHeld());
}

}  // namespace
