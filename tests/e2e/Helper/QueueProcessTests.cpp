// The panel's job queue over its real daemon client, end to end: the queue runs its jobs through the
// client, which installs the helper from a packaged app with the real launcher into the test's XDG
// folders, starts it and streams every run over the real socket. A scripted helper (the kit's real
// helper entry around scripted job commands, built with the tests) takes the queue through every
// way a job ends, the helper killed and started again midway included; the real helper beside the
// workstation stand-in shows what an import through the queue meets today, and what two panels
// exporting through one helper at the same moment get.
//
// The client and the queue run on a Qt event loop and virtual time; the helpers are processes on
// the real clock. The client's start-up back-off waits are let pass once a helper accepts
// connections, so a slow process start never runs the client out of attempts.
#include <signal.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QObject>

#include <fstream>
#include <functional>
#include <thread>

#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/Screens/Processing/QueueJobPresentation.h"
#include "Orvin2Shared/Models/Import/ImportDestination.h"
#include "Platform/Paths/FileUrl.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Workspace/ChildReaper.h"
#include "Platform/Workspace/Workspace.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/Support/StandInProcess.h"
#include "tests/e2e/Helper/HelperProcessFixture.h"

namespace orvin2::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::IsEmpty;

const fs::path kScriptedHelper = ORVIN2_SCRIPTED_QUEUE_HELPER;
const fs::path kStandInBundle = PROTOOLS_STANDIN_BUNDLE;
const fs::path kProbe = ORVIN_PANEL_PROBE;
// What the scripted helper reports while it holds a run.
constexpr std::string_view kHeldDetail = "Waiting for the test";

QueueJobKind importOf(const std::string& name) {
  ImportJobPayload payload;
  payload.data.name = name;
  return QueueJobKind{payload};
}

QueueJobKind exportOf(const std::string& session) {
  ExportJobPayload payload;
  payload.sessionName = session;
  payload.sessionPath = "/Sessions/" + session + ".ptx";
  Print print;
  print.name = "Mix";
  payload.exportData.prints.push_back(print);
  return QueueJobKind{payload};
}

// A job's status as the assertions compare it.
std::string describeStatus(const QueueJobStatus& status) {
  if (status.is<QueueJobStatus::Completed>()) return "completed";
  if (const auto* failed = status.as<QueueJobStatus::Failed>()) return "failed: " + failed->message;
  if (status.is<QueueJobStatus::Cancelled>()) return "cancelled";
  if (const auto* running = status.as<QueueJobStatus::Running>()) return "running: " + running->progress.detail;
  return "queued";
}

// One request as the scripted helper wrote it down.
struct SeenRequest {
  pid_t pid = 0;
  unsigned opcode = 0;
  std::uint64_t id = 0;
};

class QueueProcessTest : public HelperProcessTest {
 protected:
  ~QueueProcessTest() override {
    queue_.reset();
    client_.reset();
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    stopHelper();
  }


  // A packaged helper app holding `executable` under the helper's identity, in `folder` (a plug-in's
  // Contents/Resources, say).
  fs::path package(const fs::path& executable, const fs::path& folder) const {
    const fs::path app = folder / (Orvin2Wire::packaging().displayName() + ".app");
    fs::create_directories(app / "Contents" / "MacOS");
    fs::copy_file(kHelperBundle / "Contents" / "Info.plist", app / "Contents" / "Info.plist");
    const fs::path program = app / "Contents" / "MacOS" / std::string(Orvin2Wire::kHelperExecutableName);
    fs::copy_file(executable, program);
    fs::permissions(program, fs::perms::owner_all);
    return app;
  }

  // The product's client, installing from `packagedApp` with the kit's launcher, and its queue.
  void start(const fs::path& packagedApp) {
    PanelDaemonClient::Configuration configuration = PanelDaemonClient::configuration(Orvin2Panel::identity());
    configuration.additionalSourceBundles = {packagedApp};
    client_ = std::make_unique<PanelDaemonClient>(std::move(configuration), clock_);
    queue_ = std::make_unique<PanelQueue>(*client_, clock_, platform::Workspace::shared());
  }

  PanelQueue& queue() { return *queue_; }

  // Runs the event loop until `done` holds; false when it did not within `bound` of real time.
  bool drive(const std::function<bool()>& done, std::chrono::seconds bound = 60s) {
    const auto limit = std::chrono::steady_clock::now() + bound;
    std::optional<std::chrono::steady_clock::time_point> backingOffSince;
    while (!done()) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= limit) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      const std::optional<platform::Clock::TimePoint> wake = clock_.nextWake();
      if (wake && *wake - clock_.now() <= PanelDaemonClient::kLongestStartupWait) {
        if (!backingOffSince) backingOffSince = now;
        if (helperListens() || now - *backingOffSince > 20s) {
          clock_.advanceTo(std::max(*wake, clock_.now()));
          backingOffSince.reset();
        }
      } else {
        backingOffSince.reset();
      }
      std::this_thread::sleep_for(500us);
    }
    return true;
  }

  std::string statusOf(const QueueJob& job) const {
    const auto found = queue_->statuses().find(job.id);
    return found == queue_->statuses().end() ? "none" : describeStatus(found->second);
  }
  const QueueJobOutcome* outcomeOf(const QueueJob& job) const {
    const auto* completed = queue_->statuses().at(job.id).as<QueueJobStatus::Completed>();
    return completed ? &completed->outcome : nullptr;
  }
  bool isHeld(const QueueJob& job) const { return statusOf(job) == "running: " + std::string(kHeldDetail); }
  bool isFinished(const QueueJob& job) const {
    const std::string status = statusOf(job);
    return !status.starts_with("running") && status != "queued";
  }

  // Every request the scripted helpers were given, in order.
  std::vector<SeenRequest> seenRequests() const {
    std::istringstream lines(readFile(base_ / "data" / "scripted-requests.log"));
    std::vector<SeenRequest> seen;
    SeenRequest request;
    while (lines >> request.pid >> request.opcode >> request.id) seen.push_back(request);
    return seen;
  }

  platform::VirtualClock clock_;
  std::unique_ptr<PanelDaemonClient> client_;
  std::unique_ptr<PanelQueue> queue_;
};

TEST_F(QueueProcessTest, FourJobsEndCompletedCompletedFailedCancelledWithTheHelperKilledAndStartedAgainMidway) {
  start(package(kScriptedHelper, base_ / "package"));
  // Every status the first job passes through.
  std::vector<std::string> songStatuses;
  std::optional<QueueJob> song;
  QObject::connect(queue_.get(), &QueueManaging::changed, queue_.get(), [&] {
    if (!song) return;
    const std::string status = statusOf(*song);
    if (songStatuses.empty() || songStatuses.back() != status) songStatuses.push_back(status);
  });

  // The import wizard runs an import at once; while it runs, the export screen runs an export at
  // once and the processing screen starts two more jobs.
  song = queue().enqueue(importOf("song"), "Song", "Import");
  queue().startEngine(std::set{song->id});
  ASSERT_TRUE(drive([&] { return queue().activeJobID() == song->id; }));
  const QueueJob mix = queue().enqueue(exportOf("Film Cue"), "Film Cue", "Export");
  queue().startEngine(std::set{mix.id});
  const QueueJob doomed = queue().enqueue(importOf("hold"), "Doomed", "Import");
  const QueueJob stopped = queue().enqueue(importOf("hold"), "Stopped", "Import");
  queue().startEngine();

  // The helper dies during the third job; the fourth starts it again and is cancelled as it runs.
  ASSERT_TRUE(drive([&] { return isHeld(doomed); })) << statusOf(doomed);
  EXPECT_TRUE(fs::exists(helperFolder() / "Orvin Extension.app" / "Contents" / "MacOS" / "orvin2-panel-daemon"));
  const std::vector<SeenRequest> beforeTheKill = seenRequests();
  ASSERT_EQ(beforeTheKill.size(), 3u);
  const pid_t first = beforeTheKill.back().pid;
  ASSERT_EQ(::kill(first, SIGKILL), 0);
  ASSERT_TRUE(drive([&] { return isHeld(stopped); })) << statusOf(doomed) << " / " << statusOf(stopped);
  queue().cancelRunning(stopped.id);
  ASSERT_TRUE(drive([&] { return !queue().isProcessing(); })) << statusOf(stopped);

  EXPECT_EQ(statusOf(*song), "completed");
  EXPECT_EQ(statusOf(mix), "completed");
  EXPECT_EQ(statusOf(doomed), "failed: the Orvin 2 helper connection closed");
  EXPECT_EQ(statusOf(stopped), "cancelled");
  EXPECT_EQ(queue().headline(), "Completed with issues: 2 of 4 sessions complete.");
  EXPECT_EQ(queue().completionSummary(), "2 of 4 complete \u00B7 1 failed \u00B7 cancelled");

  // The import's three progress reports, then its outcome; the export's outcome.
  EXPECT_THAT(songStatuses, ElementsAre("queued", "running: Starting\u2026", "running: Importing 1 of 2",
                                        "running: Importing 2 of 2", "running: Routing", "completed"));
  ASSERT_NE(outcomeOf(*song), nullptr);
  EXPECT_EQ(outcomeOf(*song)->importOutcome()->applied, 2);
  ASSERT_NE(outcomeOf(mix), nullptr);
  EXPECT_EQ(outcomeOf(mix)->exportOutcome()->requestedBounces, 2);

  // The first helper got the import, the export and the doomed import; the one started again got
  // the last import, under a request id above every earlier one.
  const std::vector<SeenRequest> seen = seenRequests();
  ASSERT_EQ(seen.size(), 4u);
  const unsigned import = Orvin2Wire::opcode(Orvin2Command::runImport).rawValue;
  const unsigned exportOpcode = Orvin2Wire::opcode(Orvin2Command::runExport).rawValue;
  EXPECT_EQ(seen[0].opcode, import);
  EXPECT_EQ(seen[1].opcode, exportOpcode);
  EXPECT_EQ(seen[2].opcode, import);
  EXPECT_EQ(seen[3].opcode, import);
  EXPECT_EQ(seen[1].pid, first);
  EXPECT_EQ(seen[0].pid, first);
  EXPECT_NE(seen[3].pid, first);
  for (std::size_t index = 1; index < seen.size(); ++index) {
    EXPECT_GT(seen[index].id, seen[index - 1].id) << "request " << index;
  }
  EXPECT_TRUE(platform::ChildReaper::shared().waitUntilReaped(first, 10s));
}

TEST_F(QueueProcessTest, ACompletedImportWithFailedRoutingsRetriesThemAndEndsCompletedWithTheOnesStillFailing) {
  start(package(kScriptedHelper, base_ / "package"));
  const QueueJob job = queue().enqueue(importOf("misrouted"), "Band", "Import");
  queue().startEngine(std::set{job.id});
  ASSERT_TRUE(drive([&] { return !queue().isProcessing(); }));
  ASSERT_EQ(statusOf(job), "completed");
  ASSERT_EQ(outcomeOf(job)->importOutcome()->failedRouteAssignments.size(), 2u);

  queue().retryRouting(job.id);
  EXPECT_EQ(statusOf(job), "running: Retrying routing (2 tracks)\u2026");
  ASSERT_TRUE(drive([&] { return isFinished(job); }));

  ASSERT_EQ(statusOf(job), "completed");
  const AutomationOutcome& outcome = *outcomeOf(job)->importOutcome();
  EXPECT_THAT(outcome.failedRouteAssignments, ElementsAre(RouteAssignment{"Snare", "Drums Bus"}));
  EXPECT_THAT(outcome.routingFailures, ElementsAre("Drums Bus"));
  EXPECT_EQ(outcome.routedTrackCount, 1);
  const std::vector<SeenRequest> seen = seenRequests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].opcode, Orvin2Wire::opcode(Orvin2Command::retryRouting).rawValue);
}

// The same queue from the command line: the probe installs the scripted helper from a plug-in
// bundle and runs its jobs through its own client and queue, cancelling the third as it runs.
TEST_F(QueueProcessTest, TheProbesQueuePrintsHowEachJobEndedTheHeadlineAndTheRunSummary) {
  const fs::path plugin = base_ / "Orvin Panel.aaxplugin";
  package(kScriptedHelper, plugin / "Contents" / "Resources");
  const fs::path output = base_ / "probe.out";
  ChildProcess probe("/bin/sh",
                     {"-c", "exec \"$0\" \"$@\" > \"" + output.string() + "\"", kProbe.string(), "queue", "--import",
                      "song", "--export", "/Sessions/Film Cue.ptx", "--import", "hold", "--cancel-running", "3",
                      "--bundle", plugin.string()},
                     base_ / "probe.err");
  EXPECT_EQ(probe.waitForExit(), 1) << stderrOf("probe.err");
  const std::string printed = readFile(output);
  // Each progress report as it came (its step, what it does, the share done), the jobs in order,
  // among the client's notes.
  std::vector<std::string> reports;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    if (line.ends_with("%")) reports.push_back(line);
  }
  EXPECT_THAT(reports, ElementsAre("job 1 (import song): Importing tracks \u00B7 Importing 1 of 2 \u00B7 46%",
                                   "job 1 (import song): Importing tracks \u00B7 Importing 2 of 2 \u00B7 77%",
                                   "job 1 (import song): Routing tracks \u00B7 Routing \u00B7 77%",
                                   "job 2 (export Film Cue): Master \u00B7 Rendering Mix \u2014  \u00B7 50%",
                                   "job 2 (export Film Cue): Master \u00B7 Rendering Mix \u2014  \u00B7 100%",
                                   "job 3 (import hold): Importing tracks \u00B7 Waiting for the test \u00B7 15%"));
  EXPECT_THAT(printed, ::testing::EndsWith("job 1 (import song): completed \u00B7 2 of 2 tracks \u00B7 2 routed\n"
                                                    "job 2 (export Film Cue): completed \u00B7 2 files rendered\n"
                                                    "job 3 (import hold): cancelled\n"
                                                    "headline: All 3 sessions complete.\n"
                                                    "summary: 2 of 3 complete \u00B7 cancelled\n"));
}

// The real helper gets the session open in the stand-in ready and runs the import, which for a job
// without tracks registers with the stand-in and completes at once; the link stays up.
TEST_F(QueueProcessTest, AnImportThroughTheQueueReachesTheRealHelperBesideTheStandInAndCompletes) {
  auto song = standin::SessionDocument::create("Song", base_ / "Song", 48000, "Bit24");
  song.save();
  testsupport::StandInProcess standIn(kStandInBundle, base_ / "Song", nlohmann::json::object(), base_ / "scenario.json",
                                      base_ / "standin.err");
  setVariable("PTSL_PORT", std::to_string(standIn.port()));
  platform::AccessibilityTrust::grant(helperFolder() / "Orvin Extension.app" / "Contents" / "MacOS" /
                                      "orvin2-panel-daemon");
  start(kHelperBundle);

  const QueueJob job = queue().enqueue(importOf("song"), "Song", "Import");
  queue().startEngine(std::set{job.id});
  ASSERT_TRUE(drive([&] { return !queue().isProcessing(); }, 90s)) << statusOf(job);

  EXPECT_EQ(statusOf(job), "completed");
  EXPECT_EQ(*outcomeOf(job)->importOutcome(), AutomationOutcome{});
  EXPECT_EQ(queue().completionSummary(), "1 of 1 complete");
  EXPECT_TRUE(client_->isConnected());
}

// A person runs a job with the probe and, as soon as it has ended, asks again: the second probe
// finds the helper the first one started and is answered at once, as is a third one after it.
TEST_F(QueueProcessTest, ASecondProbeStartedAsTheFirstOnesJobEndsIsAnsweredAtOnce) {
  auto song = standin::SessionDocument::create("Song", base_ / "Song", 48000, "Bit24");
  song.buses.push_back(standin::StandInIOPath{"Bass Bus", "Stereo", true, "Out 1-2"});
  song.save();
  testsupport::StandInProcess standIn(kStandInBundle, base_ / "Song", nlohmann::json::object(), base_ / "scenario.json",
                                      base_ / "standin.err");
  setVariable("PTSL_PORT", std::to_string(standIn.port()));
  platform::AccessibilityTrust::grant(helperFolder() / "Orvin Extension.app" / "Contents" / "MacOS" /
                                      "orvin2-panel-daemon");
  const fs::path plugin = base_ / "Orvin Panel.aaxplugin";
  fs::create_directories(plugin / "Contents" / "Resources");
  fs::copy(kHelperBundle, plugin / "Contents" / "Resources" / kHelperBundle.filename(), fs::copy_options::recursive);

  // Each probe is bounded, so a probe left waiting fails the test instead of holding it.
  const auto probe = [&](const std::string& name, const std::vector<std::string>& arguments) {
    std::string command = "exec timeout 60 \"$0\"";
    for (std::size_t index = 0; index < arguments.size(); ++index) command += " \"$" + std::to_string(index + 1) + "\"";
    command += " > \"" + (base_ / (name + ".out")).string() + "\"";
    std::vector<std::string> shell{"-c", command, kProbe.string()};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    const auto started = std::chrono::steady_clock::now();
    ChildProcess child("/bin/sh", shell, base_ / (name + ".err"));
    const int status = child.waitForExit();
    return std::make_pair(status, std::chrono::steady_clock::now() - started);
  };

  // The job imports two stems, one routed to a bus.
  const fs::path stems = base_ / "stems";
  fs::create_directories(stems);
  ImportJobPayload payload;
  payload.data.name = "Stems";
  payload.data.path = stems.string();
  for (const std::string name : {"Kick", "Bass DI"}) {
    writeMonoWav(stems / (name + ".wav"), 48000, std::vector<std::int16_t>(48000, 8000));
    Instrument track;
    track.oldName = name;
    track.name = name;
    track.type = name == "Kick" ? "Drums" : "Bass";
    track.filePath = (stems / (name + ".wav")).string();
    payload.data.tracks.push_back(track);
  }
  payload.data.tracks[1].outputRoute = RouteOutput{.name = "Bass Bus"};
  payload.data.tracks[1].routeSet = true;
  payload.data.routing = true;
  const fs::path payloadFile = base_ / "stems.json";
  std::ofstream(payloadFile) << platform::JsonCoding::write(platform::encodeValue(payload));

  const auto [jobStatus, jobTime] = probe("job", {"queue", "--import", payloadFile.string(), "--bundle", plugin.string()});
  ASSERT_EQ(jobStatus, 0) << readFile(base_ / "job.out") << stderrOf("job.err");
  EXPECT_THAT(readFile(base_ / "job.out"), HasSubstr("job 1 (import Stems): completed"));
  for (const std::string name : {"second", "third"}) {
    const auto [status, time] = probe(name, {"queue", "--import", "song", "--bundle", plugin.string()});
    EXPECT_EQ(status, 0) << name << ": " << readFile(base_ / (name + ".out")) << stderrOf(name + ".err");
    EXPECT_THAT(readFile(base_ / (name + ".out")), HasSubstr("job 1 (import song): completed")) << name;
    EXPECT_LT(time, 5s) << name << " waited " << std::chrono::duration_cast<std::chrono::milliseconds>(time).count()
                        << " ms";
  }
}

// Stems made by the test go through the queue into the session open in the stand-in: named, the
// bass routed through its routing folder, at medium height, with the session's meter and tempo set.
TEST_F(QueueProcessTest, StemsImportedThroughTheQueueArriveNamedRoutedAndSizedWithTheSessionsMeterAndTempo) {
  auto song = standin::SessionDocument::create("Song", base_ / "Song", 48000, "Bit24");
  song.tracks.push_back(standin::StandInTrack{.id = "bass", .name = "Bass", .type = "TT_RoutingFolder",
                                              .input = "Bass Bus"});
  song.tracks.push_back(standin::StandInTrack{.id = "click", .name = "Click"});
  song.buses.push_back(standin::StandInIOPath{"Bass Bus", "Stereo", true, "Out 1-2"});
  song.save();
  testsupport::StandInProcess standIn(kStandInBundle, base_ / "Song", nlohmann::json::object(), base_ / "scenario.json",
                                      base_ / "standin.err");
  setVariable("PTSL_PORT", std::to_string(standIn.port()));
  platform::AccessibilityTrust::grant(helperFolder() / "Orvin Extension.app" / "Contents" / "MacOS" /
                                      "orvin2-panel-daemon");
  start(kHelperBundle);

  const fs::path stems = base_ / "stems";
  fs::create_directories(stems);
  ImportJobPayload payload;
  payload.data.name = "Stems";
  payload.data.path = stems.string();
  for (const std::string name : {"Kick", "Bass DI", "Vox"}) {
    std::vector<std::int16_t> samples(48000, 8000);
    writeMonoWav(stems / (name + ".wav"), 48000, samples);
    Instrument track;
    track.oldName = name;
    track.name = name;
    track.type = name == "Kick" ? "Drums" : name == "Vox" ? "Vocals" : "Bass";
    track.filePath = (stems / (name + ".wav")).string();
    payload.data.tracks.push_back(track);
  }
  payload.data.tracks[1].outputRoute = RouteOutput{.name = "Bass"};
  payload.data.tracks[1].routeSet = true;
  payload.data.routing = true;
  payload.data.trackHeight = TrackHeight::medium;
  payload.data.sessionMeter = SessionMeter{.beats = 6, .noteValue = 8};
  payload.data.sessionTempoBPM = 120.0;
  const std::string kick = readFile(stems / "Kick.wav");

  const QueueJob job = queue().enqueue(QueueJobKind{payload}, "Stems", "Import");
  queue().startEngine(std::set{job.id});
  ASSERT_TRUE(drive([&] { return !queue().isProcessing(); }, 120s)) << statusOf(job);

  ASSERT_EQ(statusOf(job), "completed") << stderrOf("standin.err");
  const AutomationOutcome& outcome = *outcomeOf(job)->importOutcome();
  EXPECT_EQ(outcome.requested, 3);
  EXPECT_EQ(outcome.applied, 3);
  EXPECT_EQ(outcome.routedTrackCount, 1);
  EXPECT_THAT(outcome.notApplied, IsEmpty());
  // The open session as the stand-in holds it (the user saves it later).
  const nlohmann::json session = standIn.state()["session"];
  std::vector<std::string> names;
  for (const auto& track : session["tracks"]) {
    const std::string name = track["name"].get<std::string>();
    names.push_back(name);
    if (name == "Bass DI") {
      EXPECT_EQ(track["output"], "Bass Bus");
    }
    if (name != "Bass" && name != "Click") {
      EXPECT_EQ(track["heightStep"], 3) << name;
    }
  }
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("Kick", "Bass DI", "Vox", "Bass", "Click"));
  EXPECT_EQ(session["timeline"]["meter"], nlohmann::json::array({6, 8}));
  EXPECT_EQ(session["timeline"]["tempoBpm"], 120.0);
  EXPECT_EQ(readFile(stems / "Kick.wav"), kick) << "the user's file is untouched";
}

// A new user's import through the queue into a session made from the default template, which holds
// empty tracks named Kick, Bass DI and Lead Vocal: each stem lands on the track of its name, and the
// finished job's card lists the tracks under the names the session gave them.
TEST_F(QueueProcessTest, StemsIntoANewSessionFromTheDefaultTemplateLandOnItsTracksAndTheCardNamesThemAsTheSessionDoes) {
  const fs::path home = base_ / "home";
  fs::create_directories(home / "Documents");
  setVariable("HOME", home.string());
  standin::SessionDocument::create("Scratch", base_ / "Scratch", 48000, "Bit24").save();
  testsupport::StandInProcess standIn(kStandInBundle, base_ / "Scratch", nlohmann::json::object(),
                                      base_ / "scenario.json", base_ / "standin.err");
  setVariable("PTSL_PORT", std::to_string(standIn.port()));
  platform::AccessibilityTrust::grant(helperFolder() / "Orvin Extension.app" / "Contents" / "MacOS" /
                                      "orvin2-panel-daemon");
  start(kHelperBundle);

  const fs::path stems = base_ / "stems";
  const fs::path sessions = base_ / "Sessions";
  fs::create_directories(stems);
  fs::create_directories(sessions);
  ImportJobPayload payload;
  payload.data.name = "Stems";
  payload.data.path = stems.string();
  for (const std::string name : {"Kick", "Bass DI", "Lead Vocal"}) {
    writeMonoWav(stems / (name + ".wav"), 48000, std::vector<std::int16_t>(48000, 8000));
    Instrument track;
    track.oldName = name;
    track.name = name;
    track.type = name == "Kick" ? "Drums" : name == "Bass DI" ? "Bass" : "Vocals";
    track.filePath = (stems / (name + ".wav")).string();
    payload.data.tracks.push_back(track);
  }
  payload.data.clipRenaming = ClipRenaming::fromTrackName;
  payload.destination = ImportDestination(ImportDestination::TemplateFile{
      platform::FileUrl(fs::path(PROTOOLS_STANDIN_DEFAULT_TEMPLATE)), "Song", platform::FileUrl(sessions)});

  const QueueJob job = queue().enqueue(QueueJobKind{payload}, "Stems", "Import");
  queue().startEngine(std::set{job.id});
  ASSERT_TRUE(drive([&] { return !queue().isProcessing(); }, 180s)) << statusOf(job);
  ASSERT_EQ(statusOf(job), "completed") << stderrOf("standin.err");

  const nlohmann::json session = standIn.state()["session"];
  std::vector<std::string> names;
  for (const auto& track : session["tracks"]) names.push_back(track["name"].get<std::string>());
  for (const char* twin : {"Kick 1", "Bass DI 1", "Bass Di", "Lead Vocal 1"}) {
    EXPECT_THAT(names, ::testing::Not(::testing::Contains(twin))) << ::testing::PrintToString(names);
  }
  // The tracks that hold the stems, in the job's order, as the session names them.
  std::vector<std::string> holding;
  for (const Instrument& stem : payload.data.tracks) {
    for (const auto& clip : session["clips"]) {
      if (clip["name"] == stem.name) holding.push_back(clip["track"].get<std::string>());
    }
  }
  EXPECT_THAT(holding, ::testing::ElementsAre("Kick", "Bass DI", "Lead Vocal"));
  // The card's lines, as the processing screen shows them.
  std::vector<std::string> card;
  for (const QueueJobItem& item : QueueJobPresentation::stepItems(job, queue().statuses().at(job.id))) {
    EXPECT_EQ(QueueJobPresentation::phaseState(item.state), "done") << item.name;
    card.push_back(item.name);
  }
  EXPECT_EQ(card, holding);
}

// Two plug-in windows on one helper (each panel its own daemon client and queue) start an export
// at the same moment. The helper runs one job at a time: the one it refuses has not failed but waits
// its turn, shown as waiting for the other window; cancelled while it waits it ends cancelled and
// delivers nothing, and the one run again in its place starts as soon as the first has given the
// helper back. Both complete, and each delivered file holds exactly its print's tracks: every track
// plays a tone of its own, read back from both sides of the file.
TEST_F(QueueProcessTest, TwoWindowsExportingAtOnceTakeTurnsAndAWaitingJobCanBeCancelled) {
  constexpr int kRate = 48000;
  constexpr sf_count_t kFrames = 2 * kRate;
  struct Tone {
    std::string name;
    double hertz;
    float level;
  };
  const std::vector<Tone> tones{{"Kick", 220, 0.1f}, {"Bass", 440, 0.15f}, {"Keys", 550, 0.05f}, {"Vox", 660, 0.2f}};
  auto song = standin::SessionDocument::create("Song", base_ / "Song", kRate, "Bit24");
  for (const Tone& tone : tones) {
    const fs::path file = song.audioFolder() / (tone.name + ".wav");
    standin::testing::writeSine(file, kRate, kFrames, tone.hertz, tone.level);
    standin::StandInTrack strip;
    strip.id = tone.name;
    strip.name = tone.name;
    strip.output = "Out 1-2";
    song.tracks.push_back(strip);
    song.files.push_back(standin::StandInAudioFile{.id = tone.name, .path = file, .frames = kFrames});
    song.clips.push_back(standin::StandInClip{
        .id = tone.name, .name = tone.name, .fileId = tone.name, .track = tone.name, .start = 0, .sourceEnd = kFrames});
  }
  song.save();
  // Offline bounces at once, with no interface delays; the first bounce is held until the test lets it go.
  const nlohmann::json scenario{{"bounce", {{"dialogOpenDelayMs", 0}, {"minimumProgressMs", 0}}},
                                {"ioSetupOpenDelayMs", 0},
                                {"scrollToTrackOpenDelayMs", 0},
                                {"searchOutputsOpenDelayMs", 0},
                                {"rendering", {{"held", true}}}};
  testsupport::StandInProcess standIn(kStandInBundle, base_ / "Song", scenario, base_ / "scenario.json",
                                      base_ / "standin.err");
  setVariable("PTSL_PORT", std::to_string(standIn.port()));
  platform::AccessibilityTrust::grant(helperFolder() / "Orvin Extension.app" / "Contents" / "MacOS" /
                                      "orvin2-panel-daemon");

  // Both windows connected to the one helper the first has started.
  start(kHelperBundle);
  PanelDaemonClient::Configuration configuration = PanelDaemonClient::configuration(Orvin2Panel::identity());
  configuration.additionalSourceBundles = {kHelperBundle};
  PanelDaemonClient otherClient(std::move(configuration), clock_);
  PanelQueue otherQueue(otherClient, clock_, platform::Workspace::shared());
  client_->ensureRunning();
  ASSERT_TRUE(drive([&] { return client_->isConnected(); })) << stderrOf("helper.err");
  otherClient.ensureRunning();
  ASSERT_TRUE(drive([&] { return otherClient.isConnected(); }));

  const auto exportOfPrint = [&](const std::string& name, const std::vector<std::string>& tracks,
                                 const fs::path& folder) {
    ExportJobPayload payload;
    payload.sessionName = "Song";
    payload.exportData.location = ExportLocation{.isSessionFolder = false, .customDirectory = folder.string()};
    payload.exportData.routeOutput = RouteOutput{.name = "Out 1-2", .type = RouteOutputType::output, .mappedOutput = {}};
    payload.exportData.includeMaster = false;
    Print print;
    print.name = name;
    for (const std::string& trackName : tracks) {
      varda::protools::Track track;
      track.name = trackName;
      track.type = varda::protools::TrackType::audio;
      print.tracks.push_back(track);
    }
    payload.exportData.prints.push_back(print);
    return QueueJobKind{payload};
  };
  const auto describeIn = [](const PanelQueue& queue, const QueueJob& job) {
    const auto found = queue.statuses().find(job.id);
    return found == queue.statuses().end() ? std::string("none") : describeStatus(found->second);
  };
  const std::string waiting = "running: " + std::string(PanelQueue::kWaitingForOtherWindowDetail);

  const fs::path kickFolder = base_ / "Kick Delivery";
  const fs::path bandFolder = base_ / "Band Delivery";
  const QueueJob kick = queue().enqueue(exportOfPrint("Kick", {"Kick"}, kickFolder), "Song", "Export");
  const QueueJob band = otherQueue.enqueue(exportOfPrint("Band", {"Bass", "Vox"}, bandFolder), "Song", "Export");
  queue().startEngine(std::set{kick.id});
  otherQueue.startEngine(std::set{band.id});

  // One job holds the helper in its held bounce; the other waits for it, whichever came first.
  ASSERT_TRUE(drive([&] { return describeIn(queue(), kick) == waiting || describeIn(otherQueue, band) == waiting; }))
      << describeIn(queue(), kick) << " / " << describeIn(otherQueue, band) << "\n" << stderrOf("helper.err");
  const bool kickWaits = describeIn(queue(), kick) == waiting;
  PanelQueue& runningQueue = kickWaits ? otherQueue : queue();
  PanelQueue& waitingQueue = kickWaits ? queue() : otherQueue;
  const QueueJob& runningJob = kickWaits ? band : kick;
  const QueueJob& waitingJob = kickWaits ? kick : band;
  EXPECT_THAT(describeIn(runningQueue, runningJob), ::testing::StartsWith("running")) << "nothing failed";

  // Cancelled while it waits: it ends cancelled, and the job that runs is not touched.
  waitingQueue.cancelRunning(waitingJob.id);
  ASSERT_TRUE(drive([&] { return !waitingQueue.isProcessing(); }));
  EXPECT_EQ(describeIn(waitingQueue, waitingJob), "cancelled");
  EXPECT_THAT(describeIn(runningQueue, runningJob), ::testing::StartsWith("running"));

  // Run again, it waits again, and starts once the first job has given the helper back.
  const QueueJob again = waitingQueue.enqueue(waitingJob.kind, waitingJob.title, waitingJob.subtitle);
  waitingQueue.startEngine(std::set{again.id});
  ASSERT_TRUE(drive([&] { return describeIn(waitingQueue, again) == waiting; })) << describeIn(waitingQueue, again);
  standIn.set({{"rendering", {{"held", false}}}});
  ASSERT_TRUE(drive([&] { return !runningQueue.isProcessing() && !waitingQueue.isProcessing(); }, 180s))
      << describeIn(runningQueue, runningJob) << " / " << describeIn(waitingQueue, again) << "\n"
      << stderrOf("helper.err");
  EXPECT_EQ(describeIn(runningQueue, runningJob), "completed");
  EXPECT_EQ(describeIn(waitingQueue, again), "completed");
  EXPECT_EQ(describeIn(waitingQueue, waitingJob), "cancelled");

  // Each folder holds its print's one file: the cancelled job delivered nothing.
  const auto filesIn = [](const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
    return names;
  };
  EXPECT_EQ(filesIn(kickFolder), std::set<std::string>{"Kick.wav"});
  EXPECT_EQ(filesIn(bandFolder), std::set<std::string>{"Band.wav"});
  const std::vector<std::pair<fs::path, std::set<std::string>>> deliveries{{kickFolder / "Kick.wav", {"Kick"}},
                                                                           {bandFolder / "Band.wav", {"Bass", "Vox"}}};
  for (const auto& [file, heard] : deliveries) {
    SCOPED_TRACE(file.string());
    const standin::testing::ReadBack read = standin::testing::readWav(file);
    ASSERT_EQ(read.info.channels, 2);
    EXPECT_EQ(read.info.frames, kFrames * read.info.samplerate / kRate) << "the whole two seconds";
    for (const Tone& tone : tones) {
      for (int side = 0; side < 2; ++side) {
        const double amplitude = standin::testing::toneAmplitude(read, tone.hertz, side);
        if (heard.contains(tone.name)) {
          EXPECT_NEAR(amplitude, tone.level, 0.01) << tone.name << "'s tone, side " << side;
        } else {
          EXPECT_LT(amplitude, 0.005) << tone.name << "'s tone, side " << side;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvin2::e2e
