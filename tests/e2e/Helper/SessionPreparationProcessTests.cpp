// Whole-process tests of the helper's session preparation: the real orvin2-panel-daemon, with Pro
// Tools not running, asked over its socket to import into a destination session. The helper finds
// the workstation stand-in installed in the test's applications folder, launches it through the
// workspace layer, waits for its scripting port (which the stand-in opens only after a delay),
// stages the template in the Session Templates folder of the test's home folder, creates the
// session, waits until it is readable while the stand-in shows a "Save changes?" dialog, and then
// runs the import, which for a job without tracks registers with the stand-in and ends at once.
//
// The helper and the stand-in are separate processes on the real clock; the stand-in's delays are
// short, and every step waits for a frame, a file or a process, bounded only by the test deadline.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include "Orvin2Shared/Models/Import/ImportDestination.h"
#include "Platform/Accessibility/SocketEndpointClient.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Paths/FileUrl.h"
#include "Platform/Workspace/Workspace.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "tests/e2e/Helper/HelperProcessFixture.h"
#include "tests/Support/ReservedLoopbackPort.h"

namespace orvin2::e2e {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const fs::path kStandInBundle = PROTOOLS_STANDIN_BUNDLE;
// The last frame of an import that completed.
const std::string kCompletedImport = "result";

class SessionPreparationProcessTest : public HelperProcessTest {
 protected:
  SessionPreparationProcessTest() {
    fs::create_directories(home() / "Documents");
    setVariable("HOME", home().string());
    setVariable("PTSL_PORT", std::to_string(scriptingPort_.port()));
    // The stand-in the helper launches inherits these: its scripting port opens 1.5 s after it
    // starts, and a session it creates or opens shows "Save changes?" for 2 s first.
    setVariable("PROTOOLS_STANDIN_PTSL_DELAY_MS", "1500");
    std::ofstream(base_ / "scenario.json")
        << R"({"dialogs": [{"title": "Save changes?", "trigger": "sessionOpen", "dismissAfterMs": 2000}]})";
    setVariable("PROTOOLS_STANDIN_SCENARIO", (base_ / "scenario.json").string());
    // Installed, not running.
    fs::create_directories(base_ / "data" / "orvin-applications");
    fs::create_directory_symlink(kStandInBundle, base_ / "data" / "orvin-applications" / "Pro Tools.app");
    platform::AccessibilityTrust::grant(kHelperExecutable);

    // A template of two tracks, anywhere on disk.
    auto band = standin::SessionDocument::create("Band", base_ / "source" / "Band", 44100, "Bit16");
    for (const std::string name : {"Kick", "Snare"}) {
      standin::StandInTrack track;
      track.id = name;
      track.name = name;
      band.tracks.push_back(track);
    }
    band.save();
    fs::copy_file(base_ / "source" / "Band" / "Band.ptx", templateFile());
    fs::create_directories(sessions());
  }

  ~SessionPreparationProcessTest() override {
    // The stand-in the helper launched outlives the helper: end it.
    for (const platform::RunningApplication& application : workspace().runningApplications()) {
      if (application.pid > 0) ::kill(application.pid, SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!workspace().runningApplications().empty() && std::chrono::steady_clock::now() < deadline) {
      ::poll(nullptr, 0, 10);
    }
  }

  fs::path home() const { return base_ / "home"; }
  fs::path templatesRoot() const { return home() / "Documents" / "Pro Tools" / "Session Templates"; }
  fs::path templateFile() const { return base_ / "source" / "Band.ptxt"; }
  fs::path sessions() const { return base_ / "Sessions"; }
  fs::path journal() const { return logsFolder() / "import-phase.txt"; }
  platform::Workspace workspace() const { return platform::Workspace(base_ / "runtime" / "orvin-workspace"); }

  static PanelRunRequest importInto(ImportDestination destination) {
    PanelRunRequest request = importRequest("song");
    request.payload.destination = std::move(destination);
    return request;
  }

  // Sets switches of the stand-in the helper launched, through its endpoint.
  void setStandInSwitches(const nlohmann::json& switches) {
    const auto running = workspace().runningApplications("com.avid.ProTools");
    ASSERT_EQ(running.size(), 1u);
    ASSERT_TRUE(running[0].accessibilityEndpoint.has_value());
    platform::ax::SocketEndpointClient client(platform::SteadyClock::shared());
    const auto reply =
        client.call(running[0].accessibilityEndpoint->string(), {{"op", "standin.set"}, {"switches", switches}});
    ASSERT_TRUE(reply) << "the stand-in refused " << switches.dump();
  }

  // The staging groups left in the Session Templates folder.
  std::vector<std::string> stagingGroups() const {
    std::vector<std::string> groups;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(templatesRoot(), error)) {
      groups.push_back(entry.path().filename().string());
    }
    return groups;
  }

  // Sends the import of `destination` as request `requestId` and collects its frames; the journal
  // as it stood when the helper reported the dialog, if it did.
  std::vector<std::string> runImport(PanelConnection& panel, std::uint64_t requestId,
                                     const ImportDestination& destination) {
    panel.send(commandFrame(Orvin2Command::runImport, requestId, importInto(destination)));
    std::vector<std::string> seen;
    while (const std::optional<PanelFrame> frame = panel.next()) {
      if (frame->requestId != requestId || frame->opcode == PanelOpcode::state) continue;
      seen.push_back(describe(*frame));
      if (seen.back().find("Pro Tools is asking") != std::string::npos && journalDuringDialog_.empty()) {
        journalDuringDialog_ = readFile(journal());
      }
      if (frame->opcode == PanelOpcode::result || frame->opcode == PanelOpcode::error) break;
    }
    return seen;
  }

  std::string journalDuringDialog_;
  // The port the stand-in the helper launches serves on, kept from the tests beside this one until
  // that stand-in has quit.
  const testsupport::ReservedLoopbackPort scriptingPort_;
};

TEST_F(SessionPreparationProcessTest, ANewSessionFromATemplateFileLaunchesProToolsAndIsCreatedBeforeTheImportCompletes) {
  ChildProcess helper(kHelperExecutable, {}, base_ / "helper.err");
  const std::unique_ptr<PanelConnection> panel = connect(helper, "helper.err");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(workspace().runningApplications("com.avid.ProTools").empty()) << "Pro Tools is not running";

  const std::vector<std::string> frames = runImport(
      *panel, 3,
      ImportDestination::TemplateFile{platform::FileUrl(templateFile()), "Song", platform::FileUrl(sessions())});

  // The plan of an import without tracks: preparing the session, then connecting. Its first report
  // begins the preparation; the wait for the new session names the dialog the stand-in shows.
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), "progress Preparing session\u2026 0/0");
  EXPECT_THAT(frames, Contains(AllOf(StartsWith("progress Creating \u201CSong\u201D from the template\u2026 "),
                                     testing::HasSubstr("s \u2014 Pro Tools is asking: \u201CSave changes?\u201D 0/0"))));
  EXPECT_EQ(frames.back(), kCompletedImport);

  // The phase journal held the wait's line while the dialog was up, and is gone now that the job
  // has finished its plan (preparing the session, then connecting).
  EXPECT_THAT(journalDuringDialog_, HasSubstr(" | preparingSession | Creating \u201CSong\u201D from the template\u2026 "));
  EXPECT_THAT(frames, Contains("progress Connecting to Pro Tools\u2026 0/0"));
  EXPECT_THAT(frames, Contains("progress Connecting to Pro Tools 1/1"));
  EXPECT_FALSE(fs::exists(journal()));

  // Pro Tools was launched through the workspace and created the session from the staged template
  // at 48 kHz / 24 bits; the staging group is gone.
  EXPECT_EQ(workspace().runningApplications("com.avid.ProTools").size(), 1u);
  const fs::path created = sessions() / "Song" / "Song.ptx";
  ASSERT_TRUE(fs::exists(created));
  const standin::SessionDocument song = standin::SessionDocument::load(created);
  EXPECT_EQ(song.sampleRate, 48000);
  EXPECT_EQ(song.bitDepth, "Bit24");
  ASSERT_EQ(song.tracks.size(), 2u);
  EXPECT_EQ(song.tracks[0].name, "Kick");
  EXPECT_THAT(stagingGroups(), IsEmpty());

  // The helper's log tells the same story.
  EXPECT_EQ(shutDown(*panel, helper, 4), 0) << stderrOf("helper.err");
  const std::string log = dailyLog();
  EXPECT_THAT(log, HasSubstr("prepareDestination: Pro Tools isn't running \u2014 launching it before the create"));
  EXPECT_THAT(log, HasSubstr("prepareDestination: PTSL answered "));
  EXPECT_THAT(log, HasSubstr("waitForSession: 'Song.ptx' became readable after "));
}

TEST_F(SessionPreparationProcessTest, ExistingSessionsOpenAndBadDestinationsEndTheirJobWithTheirMessage) {
  auto other = standin::SessionDocument::create("Other", sessions() / "Other", 48000, "Bit24");
  other.save();
  const fs::path otherFile = sessions() / "Other" / "Other.ptx";
  std::ofstream(base_ / "not-a-folder") << "a file where a folder should be\n";

  ChildProcess helper(kHelperExecutable, {}, base_ / "helper.err");
  const std::unique_ptr<PanelConnection> panel = connect(helper, "helper.err");
  ASSERT_NE(panel, nullptr);

  // An existing session file: Pro Tools is launched with it and the job goes on to the import.
  EXPECT_EQ(runImport(*panel, 3, ImportDestination::ExistingSession{platform::FileUrl(otherFile)}).back(),
            kCompletedImport);
  EXPECT_EQ(workspace().runningApplications("com.avid.ProTools").size(), 1u);

  // A create that Pro Tools answers as timed out but carries out 1.5 s later, with no dialog and no
  // loading window: the readiness poll finds the session and the job goes on to the import.
  setStandInSwitches({{"openRefusedButDone", 1}, {"openDocumentDelayMs", 1500}, {"loadingProgressMs", 0}});
  EXPECT_EQ(runImport(*panel, 4, ImportDestination::NewSession{"Late", platform::FileUrl(sessions())}).back(),
            kCompletedImport);
  EXPECT_TRUE(fs::exists(sessions() / "Late" / "Late.ptx"));

  // A session that exists already is not created again.
  EXPECT_EQ(runImport(*panel, 5, ImportDestination::NewSession{"Other", platform::FileUrl(sessions())}).back(),
            "error runFailed: A session named \u201COther\u201D already exists in \u201CSessions\u201D. Choose another "
            "name or folder \u2014 or pick Existing Session to import into it.");

  // Bad input, each with its message: a name Pro Tools does not allow, a template file that is not
  // there, a session folder that cannot be made. Nothing is staged or left behind, and the helper
  // serves on.
  EXPECT_EQ(runImport(*panel, 6, ImportDestination::NewSession{"Mix/B: final", platform::FileUrl(sessions())}).back(),
            "error runFailed: The session name can\u2019t contain: / :");
  EXPECT_THAT(runImport(*panel, 7,
                        ImportDestination::TemplateFile{platform::FileUrl(base_ / "source" / "Missing.ptxt"), "Song",
                                                        platform::FileUrl(sessions())})
                  .back(),
              StartsWith("error runFailed: Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: "));
  EXPECT_THAT(runImport(*panel, 8,
                        ImportDestination::TemplateFile{platform::FileUrl(templateFile()), "Song",
                                                        platform::FileUrl(base_ / "not-a-folder")})
                  .back(),
              StartsWith("error runFailed: Pro Tools rejected an import parameter (Session location not found: "))
      << "a create rejected as asked ends the job at once with Pro Tools' own text";
  // A name that would place the session above the chosen folder.
  EXPECT_EQ(runImport(*panel, 9, ImportDestination::NewSession{"..", platform::FileUrl(sessions())}).back(),
            "error runFailed: The session name can\u2019t be \u201C.\u201D or \u201C..\u201D.");
  EXPECT_THAT(stagingGroups(), IsEmpty());
  EXPECT_FALSE(fs::exists(sessions() / "Mix"));

  EXPECT_EQ(readState(*panel, 10).lastError.has_value(), true);
  EXPECT_EQ(shutDown(*panel, helper, 11), 0) << stderrOf("helper.err");
}

}  // namespace
}  // namespace orvin2::e2e
