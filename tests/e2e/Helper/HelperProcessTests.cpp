// Whole-process tests of the helper: the real orvin2-panel-daemon from the assembled helper app,
// and the same start-up around fake job workers (orvin2-fake-worker-daemon), each started as a
// child in temporary XDG folders and driven over its socket as a panel drives it. The real helper
// runs beside the workstation stand-in (in-process, registered in the test's workspace registry).
// Nothing waits on time: every step waits for a frame, a process exit or the stand-in's own
// notice.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/Daemon/Orvin2DaemonEntry.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelDaemonErrorCode.h"
#include "tests/e2e/Helper/HelperProcessFixture.h"

namespace orvin2::e2e {
namespace {

// The helper's log on disk under the test's data folder: the one file of its program, where the
// diagnostics collector gathers it.
fs::path helperProcessLog(const fs::path& base) { return base / "data" / "orvin-log" / "orvin2-panel-daemon.log"; }

// Its lines, each checked to be one whole entry (time, level, subsystem/category, message).
std::vector<std::string> helperProcessLogLines(const fs::path& base) {
  static const std::regex kEntry(
      R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z (debug|info|notice|error|fault) [^ /]+/[^ :]+: .*)");
  std::vector<std::string> lines;
  std::istringstream text(readFile(helperProcessLog(base)));
  for (std::string line; std::getline(text, line);) {
    EXPECT_TRUE(std::regex_match(line, kEntry)) << "not a whole entry: " << line;
    lines.push_back(line);
  }
  return lines;
}

// Where each line holding one of `texts` stands among `lines`, in their order (-1: none holds it).
std::vector<long> helperLogPositions(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
  std::vector<long> positions;
  for (const std::string& text : texts) {
    const auto found = std::find_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.find(text) != std::string::npos; });
    positions.push_back(found == lines.end() ? -1 : static_cast<long>(found - lines.begin()));
  }
  return positions;
}

// ---- The real helper ----

TEST_F(HelperProcessTest, TheAssembledHelperAppCarriesItsIdentityTheProgramAndItsResources) {
  const std::optional<platform::Bundle> bundle = platform::Bundle::at(kHelperBundle);
  ASSERT_TRUE(bundle.has_value());
  EXPECT_EQ(bundle->identifier(), Orvin2Wire::kHelperBundleIdentifier);
  EXPECT_EQ(bundle->shortVersion(), "0.8.0");
  EXPECT_EQ(bundle->infoString(platform::Bundle::kNameKey), "Orvin Extension");
  EXPECT_EQ(bundle->infoString(platform::Bundle::kExecutableKey), "orvin2-panel-daemon");
  EXPECT_TRUE(fs::is_directory(bundle->resourcesFolder()));
  EXPECT_EQ(::access(kHelperExecutable.c_str(), X_OK), 0);
  // An installed helper has no source tree: the sound model and the track-name knowledge base
  // travel in its Resources, the knowledge base as the build found it.
  EXPECT_TRUE(bundle->pathForResource("orvin_model_recognize", "onnx").has_value());
  const auto knowledgeBase = bundle->pathForResource("knowledge_base", "json");
  ASSERT_TRUE(knowledgeBase.has_value());
  EXPECT_EQ(readFile(*knowledgeBase), readFile(VARDA_RENAME_KIT_KNOWLEDGE_BASE));
}

TEST_F(HelperProcessTest, TheRealHelperServesBesideTheWorkstationAndRefusesWhatItCannotDoYet) {
  standin::ProToolsStandIn standIn(
      standin::StandInOptions{.workspaceFolder = base_ / "runtime" / "orvin-workspace"});
  setVariable("PTSL_PORT", std::to_string(standIn.port()));

  // A copy from before the rename, carrying the helper's own identifier, waits to be removed.
  const fs::path oldCopy = helperFolder() / "Orvin2 Panel Helper.app";
  fs::create_directories(oldCopy / "Contents");
  fs::copy_file(kHelperBundle / "Contents" / "Info.plist", oldCopy / "Contents" / "Info.plist");
  // So do the panel's stereo merges and import copies of an earlier run (a build that wrote no
  // owner records), also where earlier builds kept them, in the runtime folder...
  const std::vector<fs::path> oldFiles = {base_ / "cache" / "Orvin2-StereoMerge" / "OLD" / "Gtr.wav",
                                          base_ / "runtime" / "Orvin2-StereoMerge" / "OLD" / "Gtr.wav",
                                          base_ / "cache" / "Orvin2-ImportTemp" / "OLD" / "Kick.wav",
                                          base_ / "runtime" / "Orvin2-ImportTemp" / "OLD" / "Kick.wav"};
  for (const fs::path& oldFile : oldFiles) {
    fs::create_directories(oldFile.parent_path());
    std::ofstream(oldFile) << "RIFF";
    fs::last_write_time(oldFile.parent_path(), fs::file_time_type::clock::now() - std::chrono::minutes(10));
  }
  // ...but not the merges and import copies of a panel that still runs (this process).
  const fs::path liveMerge = base_ / "cache" / "Orvin2-StereoMerge" / "LIVE";
  const fs::path liveCopy = base_ / "cache" / "Orvin2-ImportTemp" / "LIVE";
  const fs::path liveFormerCopy = base_ / "runtime" / "Orvin2-ImportTemp" / "LIVE";
  for (const fs::path& folder : {liveMerge, liveCopy, liveFormerCopy}) {
    fs::create_directories(folder);
    std::ofstream(folder / ".owner") << R"({"pid": )" << ::getpid() << R"(, "start_time": 0, "staged_at_ms": 0})";
  }

  ChildProcess helper(kHelperExecutable, {}, base_ / "helper.err");
  const std::unique_ptr<PanelConnection> panel = connect(helper, "helper.err");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ack_.daemonBuild, "0.8.0");
  EXPECT_TRUE(ack_.negotiatedCapabilities.contains(PanelCapabilities::stateSubscription));
  EXPECT_TRUE(ack_.negotiatedCapabilities.contains(PanelCapabilities::cancellation));
  EXPECT_FALSE(fs::exists(oldCopy)) << "start-up removes the old copy before it serves";
  for (const fs::path& oldFile : oldFiles) {
    EXPECT_FALSE(fs::exists(oldFile.parent_path())) << "and an earlier run's merges and copies: " << oldFile;
  }
  EXPECT_FALSE(fs::exists(base_ / "runtime" / "Orvin2-StereoMerge")) << "the former merge folder goes once empty";
  EXPECT_TRUE(fs::exists(liveMerge)) << "a running panel keeps its merges";
  EXPECT_TRUE(fs::exists(liveCopy)) << "and its import copies";
  EXPECT_TRUE(fs::exists(liveFormerCopy)) << "also those in the former folder";

  // Not trusted: the system's prompt was shown once, for the helper's own program.
  const std::string prompts = readFile(promptLog());
  EXPECT_EQ(std::count(prompts.begin(), prompts.end(), '\n'), 1) << prompts;
  EXPECT_THAT(prompts,
              HasSubstr(" pid=" + std::to_string(helper.pid()) + " " + fs::canonical(kHelperExecutable).string()));

  const PanelDaemonState idle = readState(*panel, 2);
  EXPECT_FALSE(idle.axTrusted);
  EXPECT_FALSE(idle.isBusy);
  EXPECT_EQ(idle.currentRequestId, std::nullopt);
  EXPECT_EQ(idle.lastError, std::nullopt);

  // An import goes through its gates to the session manager: here the Accessibility gate stops it.
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::runImport, 3, importRequest("song"))),
            "error axNotTrusted: " + kAxMessage);
  // An export (which needs no trust) runs on the workstation, which has no session open.
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::runExport, 4, PanelExportRequest{})),
            "error runFailed: export failed: noOpenSession(\"No Pro Tools session is open. Open or create a "
            "session, then try again.\")");
  // Route discovery and routing retry have their workers: they reach their Accessibility gate,
  // which stops them here.
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::discoverRoutes, 5, platform::Data{})),
            "error axNotTrusted: " + kAxMessage);
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::retryRouting, 10, platform::Data{})),
            "error axNotTrusted: " + kAxMessage);
  // Template reading has its reader: it reaches its Accessibility gate, which stops it here.
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::readTemplate, 9, platform::Data{})),
            "error axNotTrusted: " + kAxMessage);
  EXPECT_EQ(answer(*panel, PanelFrame(PanelOpcode(200), 6, platform::Data{})),
            "error unknownCommand: this helper does not implement command 200");
  // Usage reports are always taken, even undecodable ones.
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::analytics, 7, platform::Data{1, 2, 3})), "result");
  EXPECT_EQ(PanelCodec::decode<PanelAccountReply>(lastAnswer_.payload), PanelAccountReply{});

  // The sound classifier and the account service are there: what they find is a reply.
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::classify, 20,
                                        PanelClassifyRequest{.path = (base_ / "missing.wav").string()})),
            "result");
  const PanelClassifyReply classified = PanelCodec::decode<PanelClassifyReply>(lastAnswer_.payload);
  EXPECT_FALSE(classified.classification.has_value());
  EXPECT_FALSE(classified.failure.value_or("").empty());
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::account, 21, PanelAccountRequest{})), "result");

  // The session watcher found the workstation and subscribed to its session events.
  EXPECT_TRUE(standIn.waitForEventStreams(1));

  EXPECT_EQ(shutDown(*panel, helper, 8), 0) << stderrOf("helper.err");
  EXPECT_EQ(stderrOf("helper.err"), "");
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket())));

  // The daily log file holds the start-up line of the product's general category.
  const std::optional<fs::path> logFile = dailyLogFile();
  ASSERT_TRUE(logFile.has_value()) << "no daily log file in " << logsFolder();
  const std::string log = readFile(*logFile);
  EXPECT_TRUE(std::regex_search(
      log, std::regex(R"((^|\n)[0-9]{6}\.[0-9]{3} ge i helper 0\.8\.0 starting on scripting port [0-9]+\n)")))
      << log;
  // The helper process's own logger, the panel kit's daemon entry among its writers, is not
  // copied: not its start, its socket or its drain.
  for (const std::string& own : {std::string("axTrusted"), "listening on " + socket().string(), std::string("drained")}) {
    EXPECT_THAT(log, ::testing::Not(HasSubstr(own))) << log;
  }
}

// Two panels of one host talk to the helper: the first one's shutdown ends its own connection only,
// the second is served on, and the helper drains and exits when the second, the last, asks.
TEST_F(HelperProcessTest, APanelsShutdownStopsTheHelperOnlyOnceNoOtherPanelIsConnected) {
  ChildProcess helper(kHelperExecutable, {}, base_ / "helper.err");
  const std::unique_ptr<PanelConnection> first = connect(helper, "helper.err");
  ASSERT_NE(first, nullptr);
  const std::unique_ptr<PanelConnection> second = connect(helper, "helper.err");
  ASSERT_NE(second, nullptr);

  first->send(PanelCodec::frame(PanelOpcode::shutdown, 2));
  while (first->next()) {
  }
  EXPECT_EQ(answer(*second, commandFrame(Orvin2Command::analytics, 2, PanelAnalyticsRequest::panelOpened())), "result");
  EXPECT_TRUE(helper.isRunning());

  EXPECT_EQ(shutDown(*second, helper, 3), 0) << stderrOf("helper.err");
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket()))) << "no socket left";
}

// Peers of the user's that connect and never say hello cannot keep a panel out: with every slot for
// connections still waiting for their hello taken by silent ones, a panel's hello is answered while
// they still hold them, and the helper closes each silent connection once its hello time is up.
TEST_F(HelperProcessTest, SilentConnectionsNeverKeepAPanelOutAndAreClosedWhenTheirHelloTimeIsUp) {
  ChildProcess helper(kHelperExecutable, {}, base_ / "helper.err");
  const std::unique_ptr<PanelConnection> first = connect(helper, "helper.err");
  ASSERT_NE(first, nullptr);
  std::vector<std::unique_ptr<PanelConnection>> silent;
  for (std::int64_t index = 0; index < Orvin2DaemonEntry::kMaximumConnections; ++index) {
    const std::optional<int> fd = PanelConnection::tryConnect(socket());
    ASSERT_TRUE(fd.has_value());
    silent.push_back(std::make_unique<PanelConnection>(*fd));
  }
  // Each has been read once: a ping round trip on the open panel follows them through the loop.
  first->send(PanelCodec::frame(PanelOpcode::ping, 2));
  const std::optional<PanelFrame> pong = first->next();
  ASSERT_TRUE(pong.has_value());
  EXPECT_EQ(pong->opcode, PanelOpcode::pong);

  const std::unique_ptr<PanelConnection> panel = connect(helper, "helper.err");
  ASSERT_NE(panel, nullptr) << "a panel was kept out";
  const auto stillOpen = std::count_if(silent.begin(), silent.end(), [](const auto& peer) { return peer->isOpen(); });
  EXPECT_GE(stillOpen, Orvin2DaemonEntry::kMaximumConnections - 1) << "the panel got in only once they had gone";
  for (const auto& peer : silent) EXPECT_FALSE(peer->next().has_value()) << "a silent connection stayed open";
  first->send(PanelCodec::frame(PanelOpcode::shutdown, 3));
  while (first->next()) {
  }
  EXPECT_EQ(shutDown(*panel, helper, 4), 0) << stderrOf("helper.err");
}

// Eight panels are served at once (one per plug-in window); a ninth is told the helper is full
// rather than being left waiting, and gets in once one of the eight has gone.
TEST_F(HelperProcessTest, ANinthPanelIsToldTheHelperIsFullAndGetsInOnceAPanelHasGone) {
  ChildProcess helper(kHelperExecutable, {}, base_ / "helper.err");
  std::vector<std::unique_ptr<PanelConnection>> panels;
  for (int index = 0; index < 8; ++index) {
    panels.push_back(connect(helper, "helper.err"));
    ASSERT_NE(panels.back(), nullptr) << "panel " << index + 1 << " was refused";
  }
  {
    const std::optional<int> fd = PanelConnection::tryConnect(socket());
    ASSERT_TRUE(fd.has_value());
    PanelConnection ninth(*fd);
    ninth.send(helloFrame(1));
    const std::optional<PanelFrame> refusal = ninth.next();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(describe(*refusal), "error " + std::string(varda::panelkit::PanelDaemonErrorCode::connectionLimit) +
                                      ": " + std::string(varda::panelkit::PanelDaemonErrorCode::connectionLimitMessage));
    if (refusal->opcode == PanelOpcode::error) {
      EXPECT_FALSE(ninth.next().has_value()) << "the refused connection stays open";
    }
  }

  // One panel goes (its plug-in window closed): the next one is admitted.
  panels.front().reset();
  std::unique_ptr<PanelConnection> later;
  for (std::uint64_t attempt = 1; !later && attempt <= 1000; ++attempt) {
    const std::optional<int> next = PanelConnection::tryConnect(socket());
    ASSERT_TRUE(next.has_value());
    auto candidate = std::make_unique<PanelConnection>(*next);
    candidate->send(helloFrame(attempt));
    const std::optional<PanelFrame> reply = candidate->next();
    ASSERT_TRUE(reply.has_value());
    // Refused while the helper has not yet seen the first panel's connection close.
    if (reply->opcode == PanelOpcode::helloAck) later = std::move(candidate);
  }
  ASSERT_NE(later, nullptr) << "a panel's place was never freed";
  EXPECT_EQ(answer(*later, commandFrame(Orvin2Command::analytics, 2, PanelAnalyticsRequest::panelOpened())), "result");

  for (std::size_t index = 1; index < panels.size(); ++index) panels[index].reset();
  EXPECT_EQ(shutDown(*later, helper, 3), 0) << stderrOf("helper.err");
}

// A termination signal ends the helper as a panel's shutdown request does: it drains, delivers its
// analytics events, writes its last log lines and removes its socket, and exits with 0.
TEST_F(HelperProcessTest, SigtermOrSigintDrainsTheHelperAndEndsItWithZero) {
  testsupport::HttpRecorder recorder;
  setVariable("POSTHOG_API_KEY", "test-key");
  setVariable("POSTHOG_HOST", recorder.url());
  for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}}) {
    SCOPED_TRACE(name);
    ChildProcess helper(kHelperExecutable, {}, base_ / "helper.err");
    const std::unique_ptr<PanelConnection> panel = connect(helper, "helper.err");
    ASSERT_NE(panel, nullptr);
    // The panel opens: one more "app_launched" event, sent in the background.
    const auto launches = [&] {
      std::size_t count = 0;
      for (const testsupport::RecordedRequest& request : recorder.requests()) {
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (body.is_object() && body.value("event", "") == "app_launched") ++count;
      }
      return count;
    };
    const std::size_t launchesBefore = launches();
    EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::analytics, 2, PanelAnalyticsRequest::panelOpened())), "result");

    ASSERT_EQ(::kill(helper.pid(), signal), 0);

    while (panel->next()) {
    }  // the idle panel's connection is closed by the drain
    EXPECT_EQ(helper.waitForExit(), 0) << stderrOf("helper.err");
    EXPECT_EQ(stderrOf("helper.err"), "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket()))) << "no socket left";
    EXPECT_EQ(launches(), launchesBefore + 1) << "the queued event was delivered before the exit";
  }
}

TEST_F(HelperProcessTest, AnAccessibilityDenialIsReportedToAnalyticsOnlyTheFirstTimeEver) {
  testsupport::HttpRecorder recorder;
  setVariable("POSTHOG_API_KEY", "test-key");
  setVariable("POSTHOG_HOST", recorder.url());
  const auto denials = [&] {
    std::vector<nlohmann::json> found;
    for (const testsupport::RecordedRequest& request : recorder.requests()) {
      const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
      if (body.is_object() && body.value("event", "") == "onboarding_blocked") found.push_back(body);
    }
    return found;
  };

  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    ChildProcess helper(kHelperExecutable, {}, base_ / "helper.err");
    const std::unique_ptr<PanelConnection> panel = connect(helper, "helper.err");
    ASSERT_NE(panel, nullptr);
    // The helper delivers its events before it exits.
    EXPECT_EQ(shutDown(*panel, helper, 2), 0) << stderrOf("helper.err");
  }
  const std::vector<nlohmann::json> reported = denials();
  ASSERT_EQ(reported.size(), 1u);
  const nlohmann::json& properties = reported[0]["properties"];
  EXPECT_EQ(properties.value("reason", ""), "accessibility_denied");
  EXPECT_EQ(properties.value("app_version", ""), "0.8.0") << "the version read from the helper app";
}

// A second helper finds the lock held before it builds anything: it touches nothing the serving
// helper owns (temporary folders, old copies, log archives), shows no prompt, and leaves only its
// one line on standard error (its own logger's refusal is not copied into the day's log).
TEST_F(HelperProcessTest, ASecondHelperWhileOneServesEndsWithOneLineOnStandardError) {
  ChildProcess first(kHelperExecutable, {}, base_ / "first.err");
  const std::unique_ptr<PanelConnection> panel = connect(first, "first.err");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(waitForDailyLogFile(first));

  // What the serving helper owns, or would clear up at its own start: not the second one's.
  const fs::path importFolder = base_ / "cache" / "Orvin2-ImportTemp" / "IN-USE";
  fs::create_directories(importFolder);
  const fs::path mergeFolder = base_ / "cache" / "Orvin2-StereoMerge" / "IN-USE";
  fs::create_directories(mergeFolder);
  const fs::path oldCopy = helperFolder() / "Orvin2 Panel Helper.app";
  fs::create_directories(oldCopy / "Contents");
  fs::copy_file(kHelperBundle / "Contents" / "Info.plist", oldCopy / "Contents" / "Info.plist");
  const fs::path staleDay = placeStaleDayFile();
  const std::string promptsBefore = readFile(promptLog());

  ChildProcess second(kHelperExecutable, {}, base_ / "second.err");
  EXPECT_EQ(second.waitForExit(), 1);
  const std::string error = stderrOf("second.err");
  EXPECT_EQ(error.rfind("orvin2-panel-daemon: ", 0), 0u) << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_TRUE(fs::exists(importFolder));
  EXPECT_TRUE(fs::exists(mergeFolder));
  EXPECT_TRUE(fs::exists(oldCopy));
  EXPECT_EQ(readFile(staleDay), "long ago\n") << "the log folder is not rotated";
  EXPECT_EQ(readFile(promptLog()), promptsBefore) << "no Accessibility prompt";
  EXPECT_THAT(dailyLog(), ::testing::Not(HasSubstr("cannot serve")));

  EXPECT_EQ(shutDown(*panel, first, 2), 0);
}

TEST_F(HelperProcessTest, AskedToInstallItselfTheHelperInstallsAndExitsWithoutServing) {
  fs::create_directories(logsFolder());
  const fs::path staleDay = placeStaleDayFile();
  ChildProcess installer(kHelperExecutable, {"--aax-panel-install-self"}, base_ / "install.err");
  EXPECT_EQ(installer.waitForExit(), 0) << stderrOf("install.err");

  const fs::path installed = helperFolder() / "Orvin Extension.app";
  EXPECT_EQ(::access((installed / "Contents" / "MacOS" / "orvin2-panel-daemon").c_str(), X_OK), 0);
  const std::optional<platform::Bundle> bundle = platform::Bundle::at(installed);
  ASSERT_TRUE(bundle.has_value());
  EXPECT_EQ(bundle->identifier(), Orvin2Wire::kHelperBundleIdentifier);
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket()))) << "no socket";
  EXPECT_FALSE(fs::exists(promptLog())) << "no Accessibility prompt";
  // No log file sink: nothing there is archived, and the kit's outcome line, of the helper's own
  // logger, is not copied.
  EXPECT_EQ(readFile(staleDay), "long ago\n");
  EXPECT_EQ(dailyLog(), "long ago\n");
}

// The program installs only the app bundle it was started from: started outside one, it refuses.
TEST_F(HelperProcessTest, StartedOutsideItsAppBundleTheHelperRefusesToInstallItself) {
  const fs::path loose = base_ / "loose" / "bin" / "x" / "orvin2-panel-daemon";
  fs::create_directories(loose.parent_path());
  fs::copy_file(kHelperExecutable, loose);
  fs::permissions(loose, fs::perms::owner_all);

  ChildProcess installer(loose, {"--aax-panel-install-self"}, base_ / "install.err");
  EXPECT_EQ(installer.waitForExit(), 70) << stderrOf("install.err");

  EXPECT_FALSE(fs::exists(helperFolder() / "Orvin Extension.app")) << "the folder above the program is not copied";
  EXPECT_THAT(dailyLog(), ::testing::Not(HasSubstr("self-install")));
}

// The helper's own logger, which the daily file leaves out, writes its lines into the log's copy on
// disk from the start to the drain, beside every other subsystem's, the file and its folder the
// user's alone; the daily log still holds none of them.
TEST_F(HelperProcessTest, TheHelpersOwnLinesAreKeptInItsLogOnDiskFromItsStartToItsDrain) {
  ChildProcess helper(kHelperExecutable, {}, base_ / "helper.err");
  const std::unique_ptr<PanelConnection> panel = connect(helper, "helper.err");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(shutDown(*panel, helper, 2), 0) << stderrOf("helper.err");
  EXPECT_EQ(stderrOf("helper.err"), "") << "nothing more on standard error";

  const std::string own = " " + std::string(Orvin2Wire::kHelperBundleIdentifier) + "/daemon: ";
  const std::vector<std::string> ownLines = {"notice" + own + "starting \u2014 axTrusted 0",
                                             "notice" + own + "listening on " + socket().string(),
                                             "notice" + own + "drained \u2014 exiting"};
  const std::vector<std::string> lines = helperProcessLogLines(base_);
  const std::vector<long> positions = helperLogPositions(lines, ownLines);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()) && positions.front() >= 0)
      << "each once, in order: " << readFile(helperProcessLog(base_));
  EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr(
                         "notice com.varda.Orvin2/general: helper 0.8.0 starting on scripting port ")))
      << "the product's lines are there too";
  EXPECT_EQ(fs::status(helperProcessLog(base_)).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(helperProcessLog(base_).parent_path()).permissions() & fs::perms::mask, fs::perms::owner_all);

  const std::string daily = dailyLog();
  for (const std::string& text : {std::string("axTrusted"), std::string("listening on"), std::string("drained")}) {
    EXPECT_THAT(daily, ::testing::Not(HasSubstr(text))) << daily;
  }
}

// A helper that ends before it serves says why only to its own logger (and, for a second helper,
// one line on standard error, which the panel does not keep): the reason is in its log on disk,
// beside the lines of the helper serving at the time.
TEST_F(HelperProcessTest, AHelperThatCannotServeOrInstallItselfLeavesWhyInItsLogOnDisk) {
  const std::string own = " " + std::string(Orvin2Wire::kHelperBundleIdentifier) + "/";
  {
    SCOPED_TRACE("a second helper while one serves");
    ChildProcess first(kHelperExecutable, {}, base_ / "first.err");
    const std::unique_ptr<PanelConnection> panel = connect(first, "first.err");
    ASSERT_NE(panel, nullptr);
    ChildProcess second(kHelperExecutable, {}, base_ / "second.err");
    EXPECT_EQ(second.waitForExit(), 1);
    const std::string error = stderrOf("second.err");
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_EQ(shutDown(*panel, first, 2), 0);

    const std::vector<std::string> lines = helperProcessLogLines(base_);
    const std::vector<long> positions = helperLogPositions(
        lines, {"daemon: listening on", "error" + own + "daemon: cannot serve: ", "daemon: drained \u2014 exiting"});
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()) && positions.front() >= 0)
        << readFile(helperProcessLog(base_));
  }
  {
    SCOPED_TRACE("a self-install from outside the helper app");
    const fs::path loose = base_ / "loose" / "bin" / "x" / "orvin2-panel-daemon";
    fs::create_directories(loose.parent_path());
    fs::copy_file(kHelperExecutable, loose);
    fs::permissions(loose, fs::perms::owner_all);
    ChildProcess installer(loose, {"--aax-panel-install-self"}, base_ / "install.err");
    EXPECT_EQ(installer.waitForExit(), 70) << stderrOf("install.err");
    EXPECT_EQ(stderrOf("install.err"), "");
    EXPECT_THAT(helperProcessLogLines(base_),
                ::testing::Contains(HasSubstr("error" + own + "self-install: self-install failed (")));
  }
}

// A helper killed outright (kill -9, out of memory) leaves its lines readable, and the next helper
// goes on writing the same file after them.
TEST_F(HelperProcessTest, AHelperKilledMidRunLeavesItsLogReadableAndTheNextOneWritesOn) {
  {
    ChildProcess killed(kHelperExecutable, {}, base_ / "killed.err");
    const std::unique_ptr<PanelConnection> panel = connect(killed, "killed.err");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(::kill(killed.pid(), SIGKILL), 0);
    EXPECT_EQ(killed.waitForExit(), 128 + SIGKILL);
  }
  ChildProcess next(kHelperExecutable, {}, base_ / "next.err");
  const std::unique_ptr<PanelConnection> panel = connect(next, "next.err");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(shutDown(*panel, next, 2), 0) << stderrOf("next.err");

  const std::vector<std::string> lines = helperProcessLogLines(base_);
  const auto count = [&](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_EQ(count("daemon: starting \u2014 axTrusted"), 2) << readFile(helperProcessLog(base_));
  EXPECT_EQ(count("daemon: listening on"), 2);
  EXPECT_EQ(count("daemon: drained \u2014 exiting"), 1) << "only the second drained";
  // The killed helper's lines come first, then the next one's, up to its drain.
  const auto last = [&](const std::string& text) {
    const auto found = std::find_if(lines.rbegin(), lines.rend(),
                                    [&](const std::string& line) { return line.find(text) != std::string::npos; });
    return std::distance(found, lines.rend()) - 1;
  };
  const std::vector<long> firstOnes = helperLogPositions(lines, {"daemon: listening on"});
  EXPECT_LT(firstOnes.front(), last("daemon: starting \u2014 axTrusted"));
  EXPECT_LT(last("daemon: starting \u2014 axTrusted"), last("daemon: drained \u2014 exiting"));
}

// ---- The same start-up around fake workers ----

class FakeWorkerHelperTest : public HelperProcessTest {
 protected:
  void trustTheHelper() { platform::AccessibilityTrust::grant(kFakeWorkerDaemon); }

  // Starts the fake-worker helper and subscribes `panel` to its state.
  std::unique_ptr<PanelConnection> start(std::optional<ChildProcess>& helper) {
    helper.emplace(kFakeWorkerDaemon, std::vector<std::string>{}, base_ / "helper.err");
    std::unique_ptr<PanelConnection> panel = connect(*helper, "helper.err");
    if (panel) {
      EXPECT_EQ(answer(*panel, PanelCodec::frame(PanelOpcode::stateSubscribe, 2)), "result");
    }
    return panel;
  }

  // Starts an export from `panel` as request `requestId` that the fake worker holds (its session is
  // "hold.ptx") until a classification of "release" arrives, and waits until it is held.
  void holdAnExport(PanelConnection& panel, std::uint64_t requestId) {
    PanelExportRequest held;
    held.payload.sessionPath = "/Sessions/hold.ptx";
    panel.send(commandFrame(Orvin2Command::runExport, requestId, held));
    waitUntilHeld(panel, requestId);
  }

  // Waits for the first progress report of the held request `requestId` (after its busy state).
  void waitUntilHeld(PanelConnection& panel, std::uint64_t requestId) {
    while (const std::optional<PanelFrame> frame = panel.next()) {
      if (frame->requestId == requestId && frame->opcode == PanelOpcode::progress) {
        const std::string text = describe(*frame);
        if (text.find("Waiting") != std::string::npos || text.find("0/2") != std::string::npos) return;
      }
    }
    ADD_FAILURE() << "request " << requestId << " never started waiting";
  }

  std::vector<std::string> reports() const {
    std::istringstream lines(readFile(base_ / "data" / "fake-reports.log"));
    std::vector<std::string> result;
    for (std::string line; std::getline(lines, line);) result.push_back(line);
    return result;
  }
};

TEST_F(FakeWorkerHelperTest, ARunIsBusyThenReportsItsProgressInOrderThenIdleThenItsResult) {
  trustTheHelper();
  std::optional<ChildProcess> helper;
  const std::unique_ptr<PanelConnection> panel = start(helper);
  ASSERT_NE(panel, nullptr);

  panel->send(commandFrame(Orvin2Command::runImport, 3, importRequest("song")));
  EXPECT_THAT(untilAnswered(*panel, 3),
              ElementsAre("state busy 3", "progress Preparing session\u2026 0/0", "progress Opening the session 1/1",
                          "progress Connecting 0/0", "progress Importing 1/2", "progress Importing 2/2", "state idle",
                          "result"));
  const auto outcome = PanelCodec::decode<PanelOutcomeFrame>(lastAnswer_.payload);
  EXPECT_EQ(outcome.requested, 2);
  EXPECT_EQ(outcome.applied, 2);

  panel->send(commandFrame(Orvin2Command::runOrganize, 4, importRequest("song", true)));
  EXPECT_THAT(untilAnswered(*panel, 4), ElementsAre("state busy 4", "state idle", "result"));

  PanelExportRequest exportRequest;
  exportRequest.payload.sessionPath = "/Sessions/Song.ptx";
  panel->send(commandFrame(Orvin2Command::runExport, 5, exportRequest));
  EXPECT_THAT(untilAnswered(*panel, 5), ElementsAre("state busy 5", "progress 1/2", "progress 2/2", "state idle",
                                                    "result"));
  EXPECT_EQ(PanelCodec::decode<PanelExportOutcomeFrame>(lastAnswer_.payload).requestedBounces, 2);

  EXPECT_EQ(shutDown(*panel, *helper, 6), 0) << stderrOf("helper.err");
  EXPECT_THAT(reports(), ElementsAre("import completed", "organize completed", "export completed"));
}

TEST_F(FakeWorkerHelperTest, ALaunchAndAFinishedRunReachTheAnalyticsServiceWithTheirProperties) {
  testsupport::HttpRecorder recorder;
  setVariable("POSTHOG_API_KEY", "test-key");
  setVariable("POSTHOG_HOST", recorder.url());
  trustTheHelper();
  std::optional<ChildProcess> helper;
  const std::unique_ptr<PanelConnection> panel = start(helper);
  ASSERT_NE(panel, nullptr);

  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::analytics, 3, PanelAnalyticsRequest::panelOpened())), "result");
  panel->send(commandFrame(Orvin2Command::runImport, 4, importRequest("song")));
  EXPECT_EQ(untilAnswered(*panel, 4).back(), "result");
  // The helper delivers its events before it exits.
  EXPECT_EQ(shutDown(*panel, *helper, 5), 0) << stderrOf("helper.err");

  std::map<std::string, nlohmann::json> events;
  for (const testsupport::RecordedRequest& request : recorder.requests()) {
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_object()) events[body.value("event", "")] = body;
  }
  ASSERT_EQ(events.count("app_launched"), 1u);
  const nlohmann::json& launched = events["app_launched"]["properties"];
  EXPECT_EQ(launched["is_first"], true);
  EXPECT_FALSE(launched.contains("days_since_last"));
  EXPECT_EQ(launched["product"], "orvin2");
  EXPECT_EQ(launched["surface"], "panel");
  EXPECT_EQ(launched["onboarding"], false);

  ASSERT_EQ(events.count("session_processed"), 1u);
  nlohmann::json processed = events["session_processed"]["properties"];
  for (const char* superProperty : {"product", "surface", "app_version", "os_version", "onboarding"}) {
    processed.erase(superProperty);
  }
  for (auto it = processed.begin(); it != processed.end();) {
    it = it.key().starts_with("$") ? processed.erase(it) : std::next(it);
  }
  EXPECT_EQ(processed, nlohmann::json::parse(R"({
    "type": "import", "outcome": "completed", "duration_s": 0, "items_failed": 0, "items_warning": 0,
    "track_count": 0, "destination": "current_session", "placement": "Top Session", "mode": "routing",
    "strip_silence": false, "bpm_match": false, "gain_staging": false})"));
}

TEST_F(FakeWorkerHelperTest, WhileARunHoldsTheSlotOtherRunsAreBusyAndServicesAreStillAnswered) {
  trustTheHelper();
  std::optional<ChildProcess> helper;
  const std::unique_ptr<PanelConnection> panel = start(helper);
  ASSERT_NE(panel, nullptr);

  panel->send(commandFrame(Orvin2Command::runImport, 3, importRequest("hold")));
  waitUntilHeld(*panel, 3);

  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::runExport, 4, PanelExportRequest{})),
            "error busy: a run is already executing (request 3)");
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::runImport, 5, importRequest("song"))),
            "error busy: a run is already executing (request 3)");
  const PanelDaemonState busy = readState(*panel, 6);
  EXPECT_TRUE(busy.isBusy);
  EXPECT_EQ(busy.currentRequestId, 3u);
  EXPECT_TRUE(busy.axTrusted);

  // A classification is served during the run; its path releases the held run, whose last frames
  // may arrive before the classification's answer as well as after it.
  panel->send(commandFrame(Orvin2Command::classify, 7, PanelClassifyRequest{.path = "release"}));
  std::map<std::uint64_t, std::vector<std::string>> seen = untilAllAnswered(*panel, {7, 3});
  ASSERT_FALSE(seen[7].empty());
  EXPECT_EQ(seen[7].back(), "result");
  EXPECT_EQ(PanelCodec::decode<PanelClassifyReply>(answers_[7].payload).classification->label, "released");
  const std::vector<std::string>& rest = seen[3];
  ASSERT_GE(rest.size(), 2u);
  EXPECT_EQ(rest[rest.size() - 2], "state idle");
  EXPECT_EQ(rest.back(), "result");

  EXPECT_EQ(shutDown(*panel, *helper, 8), 0) << stderrOf("helper.err");
  EXPECT_THAT(reports(), ElementsAre("import completed")) << "refused runs are not reported";
}

TEST_F(FakeWorkerHelperTest, AFailedRunLeavesItsMessageAsTheLastErrorUntilTheNextClaim) {
  trustTheHelper();
  std::optional<ChildProcess> helper;
  const std::unique_ptr<PanelConnection> panel = start(helper);
  ASSERT_NE(panel, nullptr);

  panel->send(commandFrame(Orvin2Command::runImport, 3, importRequest("fail")));
  const std::vector<std::string> failed = untilAnswered(*panel, 3);
  ASSERT_GE(failed.size(), 3u);
  EXPECT_EQ(failed[failed.size() - 2], "state idle (Pro Tools refused the import)");
  EXPECT_EQ(failed.back(), "error runFailed: Pro Tools refused the import");
  EXPECT_EQ(readState(*panel, 4).lastError, "Pro Tools refused the import");

  panel->send(commandFrame(Orvin2Command::runImport, 5, importRequest("song")));
  const std::vector<std::string> next = untilAnswered(*panel, 5);
  EXPECT_EQ(next.front(), "state busy 5") << "the claim clears the last error";
  EXPECT_EQ(readState(*panel, 6).lastError, std::nullopt);

  EXPECT_EQ(shutDown(*panel, *helper, 7), 0) << stderrOf("helper.err");
  EXPECT_THAT(reports(), ElementsAre("import failed", "import completed"));
}

TEST_F(FakeWorkerHelperTest, ACancelledRunIsAnsweredOnceAndLeavesNoLastError) {
  trustTheHelper();
  std::optional<ChildProcess> helper;
  const std::unique_ptr<PanelConnection> panel = start(helper);
  ASSERT_NE(panel, nullptr);

  panel->send(commandFrame(Orvin2Command::runImport, 3, importRequest("hold")));
  waitUntilHeld(*panel, 3);
  panel->send(PanelCodec::frame(PanelOpcode::cancel, 3));
  const std::vector<std::string> cancelled = untilAnswered(*panel, 3);
  EXPECT_EQ(cancelled.back(), "error cancelled: The request was cancelled.");

  // The slot comes free (idle is published once the cancelled work has ended), with no last error.
  while (true) {
    const std::optional<PanelFrame> frame = panel->next();
    ASSERT_TRUE(frame.has_value());
    ASSERT_NE(frame->requestId, 3u) << "a frame for the cancelled request after its answer";
    if (frame->opcode == PanelOpcode::state) {
      EXPECT_EQ(describe(*frame), "state idle");
      break;
    }
  }
  EXPECT_EQ(readState(*panel, 4).lastError, std::nullopt);

  EXPECT_EQ(shutDown(*panel, *helper, 5), 0) << stderrOf("helper.err");
  EXPECT_THAT(reports(), ElementsAre("import cancelled"));
}

TEST_F(FakeWorkerHelperTest, RunRequestsThatFailTheirChecksAreRefusedAndFreeTheSlot) {
  trustTheHelper();
  std::optional<ChildProcess> helper;
  const std::unique_ptr<PanelConnection> panel = start(helper);
  ASSERT_NE(panel, nullptr);

  panel->send(commandFrame(Orvin2Command::runImport, 3, importRequest("song", /*isOrganize=*/true)));
  EXPECT_THAT(untilAnswered(*panel, 3),
              ElementsAre("state busy 3", "state idle",
                          "error payloadMismatch: opcode says runImport, payload.isOrganize says true"));

  panel->send(commandFrame(Orvin2Command::runOrganize, 4, platform::Data{'n', 'o', 'p', 'e'}));
  const std::vector<std::string> bad = untilAnswered(*panel, 4);
  ASSERT_EQ(bad.size(), 3u);
  EXPECT_EQ(bad[1], "state idle");
  EXPECT_THAT(bad[2], ::testing::StartsWith("error badPayload: undecodable run request: "));

  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::runExport, 5, platform::Data{'n', 'o'})).rfind(
                "error badPayload: undecodable export request: ", 0),
            0u);
  // The refused runs got no further; the slot is free for the next.
  panel->send(commandFrame(Orvin2Command::runImport, 6, importRequest("song")));
  EXPECT_EQ(untilAnswered(*panel, 6).back(), "result");

  EXPECT_EQ(shutDown(*panel, *helper, 7), 0) << stderrOf("helper.err");
  EXPECT_THAT(reports(), ElementsAre("import completed")) << "refused runs are not reported";
}

TEST_F(FakeWorkerHelperTest, WithoutTrustImportsAreRefusedUntilTrustIsGranted) {
  std::optional<ChildProcess> helper;
  const std::unique_ptr<PanelConnection> panel = start(helper);
  ASSERT_NE(panel, nullptr);
  const std::string promptsAtStart = readFile(promptLog());
  EXPECT_EQ(std::count(promptsAtStart.begin(), promptsAtStart.end(), '\n'), 1) << "the prompt is shown once at start";

  panel->send(commandFrame(Orvin2Command::runImport, 3, importRequest("song")));
  EXPECT_THAT(untilAnswered(*panel, 3), ElementsAre("state busy 3", "state idle", "error axNotTrusted: " + kAxMessage));
  EXPECT_FALSE(readState(*panel, 4).axTrusted);
  // An export needs no trust.
  panel->send(commandFrame(Orvin2Command::runExport, 5, PanelExportRequest{}));
  EXPECT_EQ(untilAnswered(*panel, 5).back(), "result");

  // The user grants trust while the helper runs: it is asked anew for every request.
  trustTheHelper();
  EXPECT_TRUE(readState(*panel, 6).axTrusted);
  panel->send(commandFrame(Orvin2Command::runImport, 7, importRequest("song")));
  EXPECT_EQ(untilAnswered(*panel, 7).back(), "result");

  EXPECT_EQ(shutDown(*panel, *helper, 8), 0) << stderrOf("helper.err");
  EXPECT_EQ(readFile(promptLog()), promptsAtStart) << "requests never prompt";
}

// The helper's drain (here a termination signal's) refuses new runs while the running one goes on
// to its end and is answered.
TEST_F(FakeWorkerHelperTest, WhileTheHelperDrainsRunsAreRefusedAndTheRunningOneFinishes) {
  trustTheHelper();
  std::optional<ChildProcess> helper;
  const std::unique_ptr<PanelConnection> panel = start(helper);
  ASSERT_NE(panel, nullptr);
  holdAnExport(*panel, 3);

  ASSERT_EQ(::kill(helper->pid(), SIGTERM), 0);
  // The signal reaches the helper's loop a moment later; until then a run is refused as busy (the
  // held export runs), after it as the drain's.
  std::string refusal;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (std::uint64_t id = 100; std::chrono::steady_clock::now() < deadline; ++id) {
    refusal = answer(*panel, commandFrame(Orvin2Command::runImport, id, importRequest("song")));
    if (!refusal.starts_with("error busy:")) break;
  }
  EXPECT_EQ(refusal, "error shuttingDown: the helper is finishing and then exiting");
  panel->send(commandFrame(Orvin2Command::classify, 5, PanelClassifyRequest{.path = "release"}));
  std::map<std::uint64_t, std::vector<std::string>> seen = untilAllAnswered(*panel, {5, 3});
  ASSERT_FALSE(seen[5].empty());
  EXPECT_EQ(seen[5].back(), "result");
  ASSERT_FALSE(seen[3].empty());
  EXPECT_EQ(seen[3].back(), "result");
  while (panel->next()) {
  }
  EXPECT_EQ(helper->waitForExit(), 0) << stderrOf("helper.err");
  EXPECT_THAT(reports(), ElementsAre("export completed"));
}

// A panel closed while its run went on, and reopened meanwhile under a new connection: when the
// run ends, the old panel's shutdown leaves the helper to the reopened one, which starts and
// finishes a run of its own; the helper stops when that last panel shuts it down.
TEST_F(FakeWorkerHelperTest, APanelsShutdownLeavesTheHelperServingAPanelReopenedWhileItsRunWent) {
  trustTheHelper();
  std::optional<ChildProcess> helper;
  const std::unique_ptr<PanelConnection> closing = start(helper);
  ASSERT_NE(closing, nullptr);
  holdAnExport(*closing, 3);

  const std::optional<int> fd = PanelConnection::tryConnect(socket());
  ASSERT_TRUE(fd.has_value());
  PanelConnection reopened(*fd);
  reopened.send(helloFrame(1));
  ASSERT_TRUE(reopened.next().has_value());

  closing->send(commandFrame(Orvin2Command::classify, 4, PanelClassifyRequest{.path = "release"}));
  std::map<std::uint64_t, std::vector<std::string>> seen = untilAllAnswered(*closing, {4, 3});
  ASSERT_FALSE(seen[3].empty());
  EXPECT_EQ(seen[3].back(), "result");
  closing->send(PanelCodec::frame(PanelOpcode::shutdown, 5));
  while (closing->next()) {
  }

  reopened.send(commandFrame(Orvin2Command::runImport, 2, importRequest("song")));
  const std::vector<std::string> run = untilAnswered(reopened, 2);
  ASSERT_FALSE(run.empty());
  EXPECT_EQ(run.back(), "result") << "the helper kept serving the reopened panel";
  EXPECT_EQ(shutDown(reopened, *helper, 3), 0) << stderrOf("helper.err");
  EXPECT_THAT(reports(), ElementsAre("export completed", "import completed"));
}

TEST_F(FakeWorkerHelperTest, AClassificationFailureIsAnsweredInTheReplyAndAnEmptyPathIsRefused) {
  std::optional<ChildProcess> helper;
  const std::unique_ptr<PanelConnection> panel = start(helper);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::classify, 3, PanelClassifyRequest{.path = "fail"})),
            "result");
  EXPECT_EQ(PanelCodec::decode<PanelClassifyReply>(lastAnswer_.payload).failure, "no audio in the file");
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::classify, 4, PanelClassifyRequest{.path = ""})),
            "error badPayload: CLASSIFY carried no path");
  EXPECT_EQ(answer(*panel, commandFrame(Orvin2Command::account, 5, PanelClassifyRequest{.path = "x"})).rfind(
                "error badPayload: undecodable account request: ", 0),
            0u);
  EXPECT_EQ(shutDown(*panel, *helper, 6), 0) << stderrOf("helper.err");
}

}  // namespace
}  // namespace orvin2::e2e
