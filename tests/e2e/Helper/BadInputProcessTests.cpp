// Bad input to the import, end to end: the panel's job queue over its real daemon client runs
// imports through the real helper beside the real workstation stand-in program. Stems the
// workstation cannot take (words, an empty file, a file cut short, a missing file, a pipe) sit
// beside good ones, one named with a slash and one whose file name holds control characters; then
// the session's audio folder cannot take a file (a small full disk where one can be mounted, else a
// read-only folder). Each job completes; every stem left out has its own warning, the user's files
// stay as they were and no placement track is left in the session.
//
// The client and the queue run on a Qt event loop and virtual time; the helper and the stand-in are
// processes on the real clock.
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTopAnchorTrack.h"
#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Workspace/Workspace.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "tests/Support/FullFolder.h"
#include "tests/Support/StandInProcess.h"
#include "tests/e2e/Helper/HelperProcessFixture.h"

namespace orvin2::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::IsEmpty;

const fs::path kStandInBundle = PROTOOLS_STANDIN_BUNDLE;

// A 16-bit mono PCM WAV file of a second at a constant level.
void writeStem(const fs::path& file) { writeMonoWav(file, 48000, std::vector<std::int16_t>(48000, 8000)); }

// Every file under `folder` with its bytes.
std::map<fs::path, std::string> contents(const fs::path& folder) {
  std::map<fs::path, std::string> held;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) held.emplace(entry.path(), readFile(entry.path()));
  }
  return held;
}

class BadInputProcessTest : public HelperProcessTest {
 protected:
  BadInputProcessTest() {
    auto song = standin::SessionDocument::create("Song", base_ / "Song", 48000, "Bit24");
    song.tracks.push_back(standin::StandInTrack{.id = "click", .name = "Click"});
    song.save();
    fs::create_directories(stems());
  }
  ~BadInputProcessTest() override {
    queue_.reset();
    client_.reset();
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    stopHelper();
  }

  fs::path stems() const { return base_ / "stems"; }

  // The stand-in with the session "Song" open, and the product's client and queue installing the
  // real helper.
  void start() {
    standIn_.emplace(kStandInBundle, base_ / "Song", nlohmann::json::object(), base_ / "scenario.json",
                     base_ / "standin.err");
    setVariable("PTSL_PORT", std::to_string(standIn_->port()));
    platform::AccessibilityTrust::grant(helperFolder() / "Orvin Extension.app" / "Contents" / "MacOS" /
                                        "orvin2-panel-daemon");
    PanelDaemonClient::Configuration configuration = PanelDaemonClient::configuration(Orvin2Panel::identity());
    configuration.additionalSourceBundles = {kHelperBundle};
    client_ = std::make_unique<PanelDaemonClient>(std::move(configuration), clock_);
    queue_ = std::make_unique<PanelQueue>(*client_, clock_, platform::Workspace::shared());
  }

  // Imports `tracks` through the queue and returns how the job ended, with its outcome when it
  // completed.
  std::pair<std::string, std::optional<AutomationOutcome>> import(const std::vector<Instrument>& tracks) {
    ImportJobPayload payload;
    payload.data.name = "Stems";
    payload.data.path = stems().string();
    payload.data.tracks = tracks;
    payload.data.normalizeCeilingDBFS = -1.0f;
    const QueueJob job = queue_->enqueue(QueueJobKind{payload}, "Stems", "Import");
    queue_->startEngine(std::set{job.id});
    if (!drive([&] { return !queue_->isProcessing(); })) return {"still running", std::nullopt};
    const QueueJobStatus& status = queue_->statuses().at(job.id);
    if (const auto* completed = status.as<QueueJobStatus::Completed>()) {
      return {"completed", *completed->outcome.importOutcome()};
    }
    if (const auto* failed = status.as<QueueJobStatus::Failed>()) {
      // A job that imported nothing fails with the outcome it gathered.
      std::optional<AutomationOutcome> partial;
      if (failed->partial && failed->partial->importOutcome()) partial = *failed->partial->importOutcome();
      return {"failed: " + failed->message, std::move(partial)};
    }
    return {"neither completed nor failed", std::nullopt};
  }

  // Runs the event loop until `done` holds; false when it did not within two minutes of real time.
  // The client's start-up back-off waits pass once the helper accepts connections.
  bool drive(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= limit) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      const std::optional<platform::Clock::TimePoint> wake = clock_.nextWake();
      if (wake && *wake - clock_.now() <= PanelDaemonClient::kLongestStartupWait && helperListens()) {
        clock_.advanceTo(std::max(*wake, clock_.now()));
      }
      std::this_thread::sleep_for(500us);
    }
    return true;
  }

  // The session's track names as the stand-in holds them.
  std::vector<std::string> trackNames() {
    const nlohmann::json state = standIn_->state();
    std::vector<std::string> names;
    for (const auto& track : state["session"]["tracks"]) names.push_back(track["name"].get<std::string>());
    return names;
  }
  bool anchorLeft() {
    for (const std::string& name : trackNames()) {
      if (name.starts_with(ProToolsTopAnchorTrack::kAnchorPrefix) || name == ProToolsTopAnchorTrack::kFallbackName) {
        return true;
      }
    }
    return false;
  }

  static Instrument stem(const fs::path& file, const std::string& name) {
    Instrument track;
    track.oldName = name;
    track.name = name;
    track.type = "Drums";
    track.filePath = file.string();
    return track;
  }

  platform::VirtualClock clock_;
  std::optional<testsupport::StandInProcess> standIn_;
  std::unique_ptr<PanelDaemonClient> client_;
  std::unique_ptr<PanelQueue> queue_;
};

TEST_F(BadInputProcessTest, StemsTheWorkstationCannotTakeAndAFullAudioDriveLeaveAWarningEachAndNoAnchor) {
  writeStem(stems() / "Kick.wav");
  writeStem(stems() / "Tab\tBell\x07.wav");
  std::ofstream(stems() / "Notes.wav") << "a list of takes, not samples";
  std::ofstream(stems() / "Empty.wav").close();
  writeStem(stems() / "Cut.wav");
  fs::resize_file(stems() / "Cut.wav", fs::file_size(stems() / "Cut.wav") / 2);
  ASSERT_EQ(::mkfifo((stems() / "Pipe.wav").c_str(), 0644), 0);
  const auto before = contents(stems());
  start();

  const auto [mixed, outcome] =
      import({stem(stems() / "Kick.wav", "Kick"), stem(stems() / "Notes.wav", "Notes"),
              stem(stems() / "Empty.wav", "Empty"), stem(stems() / "Cut.wav", "Cut"),
              stem(stems() / "Gone.wav", "Gone"), stem(stems() / "Pipe.wav", "Pipe"),
              stem(stems() / "Tab\tBell\x07.wav", "AC/DC")});

  ASSERT_EQ(mixed, "completed") << stderrOf("standin.err");
  EXPECT_EQ(outcome->requested, 7);
  EXPECT_EQ(outcome->applied, 2);
  // What the helper knows Pro Tools cannot take is left out first; a file its own audio library
  // cannot read goes to Pro Tools alone, whose refusal names the reason. A slash in a name arrives
  // as "_".
  EXPECT_THAT(outcome->skipped, ElementsAre("Empty", "Cut", "Gone", "Pipe", "Notes"));
  EXPECT_THAT(outcome->warnings,
              ElementsAre("Not imported — Empty (Empty.wav): the file is empty",
                          "Not imported — Cut (Cut.wav): the file is shorter than its header says — it may be "
                          "damaged or still being copied",
                          "Not imported — Gone (Gone.wav): the file is missing or can't be read",
                          "Not imported — Pipe (Pipe.wav): the file is missing or can't be read",
                          "Level not normalized on 'Notes'",
                          "Not imported — Notes (Notes.wav): One or more audio files could not be found. Check that "
                          "the files still exist, then try again."));
  EXPECT_THAT(trackNames(), ElementsAre("Kick", "AC_DC", "Click"));
  EXPECT_FALSE(anchorLeft());
  EXPECT_EQ(contents(stems()), before) << "the user's files are untouched";

  // The session's audio folder now cannot take a file.
  const testsupport::FullFolder full(base_ / "Song" / "Audio Files");
  if (full.kind() == testsupport::FullFolder::Kind::none) GTEST_SKIP() << full.reason();
  writeStem(stems() / "Vox.wav");
  writeStem(stems() / "Keys.wav");
  const auto beforeFull = contents(stems());

  const auto [refused, refusedOutcome] = import({stem(stems() / "Vox.wav", "Vox"), stem(stems() / "Keys.wav", "Keys")});

  // Neither stem came in: the job failed, its card saying so with what it gathered.
  ASSERT_EQ(refused, "failed: Nothing was delivered \u00b7 0 of 2 tracks \u00b7 2 skipped \u00b7 2 warnings")
      << stderrOf("standin.err");
  ASSERT_TRUE(refusedOutcome.has_value());
  const std::string reason =
      "The session audio drive is not valid for import. Check the session storage location, then try again.";
  EXPECT_EQ(refusedOutcome->requested, 2);
  EXPECT_EQ(refusedOutcome->applied, 0);
  EXPECT_THAT(refusedOutcome->skipped, ElementsAre("Vox", "Keys"));
  EXPECT_THAT(refusedOutcome->warnings, ElementsAre("Not imported — Vox (Vox.wav): " + reason,
                                                    "Not imported — Keys (Keys.wav): " + reason));
  EXPECT_THAT(trackNames(), ElementsAre("Kick", "AC_DC", "Click"));
  EXPECT_FALSE(anchorLeft());
  EXPECT_EQ(contents(stems()), beforeFull) << "the user's files are untouched";
}

}  // namespace
}  // namespace orvin2::e2e
