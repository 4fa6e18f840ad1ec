// The import progress reporter: the log line, the phase journal in the logs folder and the
// records the job's sink receives for begin, update and finish, and the silence of a phase the
// plan lacks.
#include "Orvin2Shared/CoreDAW/ImportProgressReporter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreUtils/AppSupportLocation.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A reporter over a three-phase plan, with the logs folder in a temporary Application Support
// folder and the general log captured.
class ImportProgressReporterTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so folder_ already has its path. With XDG_DATA_HOME
  // pointing into it, the journal that a test writes or removes lies in the temporary folder and
  // not in the user's own logs.
  ImportProgressReporterTest() { environment_.set("XDG_DATA_HOME", (folder_.path() / "share").string()); }

  // Each call makes a new reporter, yet they share records_ and the one journal file. The sink
  // captures this, so a reporter must not outlive the fixture.
  ImportProgressReporter reporter(std::vector<ImportPhase> phases = kPlan) {
    return ImportProgressReporter(std::move(phases), [this](const ImportProgress& record) { records_.push_back(record); });
  }

  fs::path journalFile() const { return AppSupportLocation::logsDirectory() / "import-phase.txt"; }

  // A journal that cannot be opened gives nullopt, which keeps a missing file apart from an empty
  // one. The text is read whole with no trimming, so an EndsWith match also shows that no newline
  // follows the detail.
  std::optional<std::string> journalLine() const {
    std::ifstream file(journalFile());
    if (!file) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

  // The process id with the separators on both sides. Tests match from here to the end of the
  // line, because what stands before it is not fixed by them.
  std::string pidField() const { return " | " + std::to_string(::getpid()) + " | "; }

  // The order matters: connecting has phaseIndex 1 in the records but appears as 2/3 in the log,
  // which counts from one.
  static inline const std::vector<ImportPhase> kPlan{ImportPhase::preparingSession, ImportPhase::connecting,
                                                     ImportPhase::importingTracks};

  // Declared before environment_ and log_, so it is built first and destroyed after them.
  daemontest::ScopedTemporaryFolder folder_;
  daemontest::ScopedEnvironment environment_;
  platform::LogCapture log_{{.subsystem = std::string(Log::kSubsystem), .category = "general"}};
  // Filled by the sink in the order of the calls; a test that looks at one step clears it first.
  std::vector<ImportProgress> records_;
};

TEST_F(ImportProgressReporterTest, BeginLogsTheStartWritesTheJournalAndSendsNothingDone) {
  // The second argument becomes unitsTotal, with unitsDone at 0.
  reporter().begin(ImportPhase::connecting, 12);

  EXPECT_THAT(log_.messages(), ElementsAre("import phase 'connecting' started (2/3)"));
  const std::optional<std::string> line = journalLine();
  // Has to be an ASSERT, since the next check dereferences the optional.
  ASSERT_TRUE(line.has_value()) << "the journal is written into the logs folder, which is made";
  EXPECT_THAT(*line, EndsWith(pidField() + "connecting | Connecting to Pro Tools\u2026"));
  EXPECT_THAT(records_, ElementsAre(ImportProgress{.phases = kPlan,
                                                   .phaseIndex = 1,
                                                   .detail = "Connecting to Pro Tools\u2026",
                                                   .unitsDone = 0,
                                                   .unitsTotal = 12}));
}

TEST_F(ImportProgressReporterTest, UpdateWritesTheJournalAndSendsTheCountsWithoutALogLine) {
  const ImportProgressReporter stage = reporter();
  stage.update(ImportPhase::importingTracks, "Importing 3 of 12", 3, 12);
  EXPECT_THAT(journalLine().value_or(""), EndsWith(pidField() + "importingTracks | Importing 3 of 12"));

  // Without a detail the phase's default one is used, the title and an ellipsis.
  stage.update(ImportPhase::importingTracks, std::nullopt, 14, 12);
  EXPECT_THAT(journalLine().value_or(""), EndsWith("importingTracks | Importing tracks\u2026"));

  EXPECT_THAT(log_.messages(), IsEmpty());
  EXPECT_THAT(records_,
              ElementsAre(ImportProgress{.phases = kPlan, .phaseIndex = 2, .detail = "Importing 3 of 12",
                                         .unitsDone = 3, .unitsTotal = 12},
                          ImportProgress{.phases = kPlan, .phaseIndex = 2, .detail = "Importing tracks\u2026",
                                         .unitsDone = 14, .unitsTotal = 12}))
      << "counts pass as given, even past the total";
}

TEST_F(ImportProgressReporterTest, FinishRemovesTheJournalAndSendsTheLastPhaseDone) {
  const ImportProgressReporter stage = reporter();
  stage.begin(ImportPhase::preparingSession);
  ASSERT_TRUE(fs::exists(journalFile()));
  // Drops what begin logged and sent, so the checks below see finish alone.
  log_.clear();
  records_.clear();

  // Only the first phase was begun, yet finish reports the plan's last one, index 2, as 1 of 1.
  // Its detail is the bare title, without the ellipsis.
  stage.finish();

  EXPECT_FALSE(fs::exists(journalFile()));
  EXPECT_THAT(log_.messages(), ElementsAre("import plan finished \u2014 all 3 phase(s) done"));
  EXPECT_THAT(records_, ElementsAre(ImportProgress{.phases = kPlan, .phaseIndex = 2, .detail = "Importing tracks",
                                                   .unitsDone = 1, .unitsTotal = 1}));
}

TEST_F(ImportProgressReporterTest, APhaseOutsideThePlanLeavesNoTrace) {
  const ImportProgressReporter stage = reporter();
  stage.begin(ImportPhase::preparingSession);
  const std::optional<std::string> before = journalLine();
  log_.clear();
  records_.clear();

  // Neither routing nor strippingSilence is in kPlan, so there is no index to report for them.
  stage.begin(ImportPhase::routing, 4);
  stage.update(ImportPhase::strippingSilence, "Stripping", 1, 2);

  EXPECT_THAT(records_, IsEmpty());
  EXPECT_THAT(log_.messages(), IsEmpty());
  EXPECT_EQ(journalLine(), before) << "the journal still names the last phase of the plan";
}

TEST_F(ImportProgressReporterTest, FinishingAnEmptyPlanDoesNothingAndKeepsTheJournal) {
  reporter().begin(ImportPhase::connecting);
  const std::optional<std::string> before = journalLine();
  ASSERT_TRUE(before.has_value());
  log_.clear();
  records_.clear();

  // A second reporter, with no phases, finishes while the first one's journal is on disk. Having
  // no last phase to report, it must leave that file alone; a finish with a plan would remove it.
  reporter({}).finish();

  EXPECT_EQ(journalLine(), before);
  EXPECT_THAT(records_, IsEmpty());
  EXPECT_THAT(log_.messages(), IsEmpty());
}

TEST_F(ImportProgressReporterTest, WithoutASinkTheLogAndJournalAreStillWritten) {
  // A null sink must be skipped and not called, in finish as well as in begin.
  const ImportProgressReporter silent(kPlan, nullptr);
  silent.begin(ImportPhase::importingTracks);
  EXPECT_THAT(log_.messages(), ElementsAre("import phase 'importingTracks' started (3/3)"));
  EXPECT_THAT(journalLine().value_or(""), HasSubstr("importingTracks | Importing tracks\u2026"));
  silent.finish();
  EXPECT_FALSE(fs::exists(journalFile()));
}

// The title is a text of its own and does not follow the enumerator's name: combiningStereoPairs
// reads "Merging stereo pairs".
TEST(ImportProgressReporterDetailTest, IsTheTitleAndAnEllipsis) {
  EXPECT_EQ(ImportProgressReporter::defaultDetail(ImportPhase::combiningStereoPairs), "Merging stereo pairs\u2026");
  EXPECT_EQ(ImportProgressReporter::defaultDetail(ImportPhase::settingSessionMeter), "Setting time signature\u2026");
}

}  // namespace
}  // namespace orvin2
