/*
 * Checks how export and import reports become a job's checklist rows, detail text and progress
 * fraction. An export report is laid over a list of names supplied by the caller, while an import
 * report carries its own plan of phases; in both, one index splits the rows into done, running and
 * pending. Row ids are new on each mapping, so comparisons go through name and state unless
 * identity is the point.
 */
#include "Orvin2Shared/Models/Jobs/JobProgressMapping.h"

#include <gtest/gtest.h>

#include <utility>

namespace orvin2 {
namespace {

using State = QueueJobItem::State;
using Row = std::pair<std::string, State>;
using enum ImportPhase;

std::vector<Row> rows(const JobProgress& progress) {
  std::vector<Row> shown;
  for (const auto& item : progress.items) shown.emplace_back(item.name, item.state);
  return shown;
}

Print printNamed(std::string name) {
  Print print;
  print.name = std::move(name);
  return print;
}

TEST(JobProgressMappingTest, ExportChecklistNames) {
  ExportData exportData;
  exportData.prints = {printNamed("Mix"), printNamed(""), printNamed("Inst")};
  exportData.includeMaster = true;
  // The unnamed print keeps its row, because a report's index points into this list by position
  // and dropping a row would shift those after it.
  EXPECT_EQ(JobProgressMapping::checklistNames(exportData), (std::vector<std::string>{"Mix", "", "Inst", "Master"}));
  exportData.includeMaster = false;
  EXPECT_EQ(JobProgressMapping::checklistNames(exportData), (std::vector<std::string>{"Mix", "", "Inst"}));
  exportData.prints.clear();
  EXPECT_TRUE(JobProgressMapping::checklistNames(exportData).empty());
  exportData.includeMaster = true;
  EXPECT_EQ(JobProgressMapping::checklistNames(exportData), (std::vector<std::string>{"Master"}));
}

TEST(JobProgressMappingTest, ExportReports) {
  const std::vector<std::string> checklist{"Mix", "Inst", "Master"};
  const struct {
    ExportProgress report;
    // Index 1 of three gives done, running, pending; -1 leaves all three pending, and 3 or 9 marks
    // all three done.
    std::vector<State> states;
    // An empty print name drops both name and format, even when a format is given; an empty format
    // with a name still leaves the dash and its trailing space.
    const char* detail;
    // Finished bounces over planned ones, not capped: 3 of 4 gives 0.75, 3 of 2 gives 1.5, and a
    // planned count of zero or less gives 0.0.
    double fraction;
  } cases[] = {
      {{4, 3, "Inst", "WAV 48k", 1, 3}, {State::done, State::running, State::pending}, "Rendering Inst \u2014 WAV 48k", 0.75},
      {{4, 0, "", "WAV 48k", 0, 3}, {State::running, State::pending, State::pending}, "Rendering\u2026", 0.0},
      {{0, 0, "Mix", "", 0, 3}, {State::running, State::pending, State::pending}, "Rendering Mix \u2014 ", 0.0},
      {{2, 3, "Master", "MP3", 2, 3}, {State::done, State::done, State::running}, "Rendering Master \u2014 MP3", 1.5},
      {{1, 0, "", "", -1, 3}, {State::pending, State::pending, State::pending}, "Rendering\u2026", 0.0},
      {{1, 1, "", "", 3, 3}, {State::done, State::done, State::done}, "Rendering\u2026", 1.0},
      {{-2, 1, "", "", 9, 3}, {State::done, State::done, State::done}, "Rendering\u2026", 0.0},  // nothing planned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    const JobProgress progress = JobProgressMapping::jobProgress(c.report, checklist);
    // Stops here on a size mismatch, since the loop indexes both lists.
    ASSERT_EQ(progress.items.size(), checklist.size());
    for (std::size_t i = 0; i < checklist.size(); ++i) {
      EXPECT_EQ(progress.items[i].name, checklist[i]);
      EXPECT_EQ(progress.items[i].state, c.states[i]) << i;
    }
    EXPECT_EQ(progress.detail, c.detail);
    EXPECT_DOUBLE_EQ(progress.fraction, c.fraction);
  }
  EXPECT_TRUE(JobProgressMapping::jobProgress(ExportProgress{1, 0, "Mix", "WAV", 0, 0}, {}).items.empty());
}

TEST(JobProgressMappingTest, ImportReports) {
  const std::vector<ImportPhase> plan{connecting, importingTracks, routing};
  const JobProgress halfway = JobProgressMapping::jobProgress(ImportProgress{plan, 1, "Importing Kick.wav", 5, 10});
  EXPECT_EQ(rows(halfway), (std::vector<Row>{{"Connecting to Pro Tools", State::done},
                                            {"Importing tracks", State::running},
                                            {"Routing tracks", State::pending}}));
  EXPECT_EQ(halfway.detail, "Importing Kick.wav");
  // Steps are weighted: the finished step adds 2 and half of the running step's 40 adds 20, so 22
  // of 57, about 0.39, where equal steps would give 0.5.
  EXPECT_DOUBLE_EQ(halfway.fraction, (0.5 * 40 + 2) / 57);

  const JobProgress pastTheEnd = JobProgressMapping::jobProgress(ImportProgress{plan, 3, "", 0, 0});
  EXPECT_EQ(pastTheEnd.fraction, 1.0);
  for (const auto& item : pastTheEnd.items) EXPECT_EQ(item.state, State::done);

  const JobProgress beforeTheStart = JobProgressMapping::jobProgress(ImportProgress{plan, -1, "", 0, 0});
  EXPECT_EQ(beforeTheStart.fraction, 0.0);
  for (const auto& item : beforeTheStart.items) EXPECT_EQ(item.state, State::pending);

  // With no phases there is nothing to divide by, and the fraction must be 0.0 rather than NaN.
  const JobProgress empty = JobProgressMapping::jobProgress(ImportProgress{{}, 0, "Preparing session\u2026", 0, 0});
  EXPECT_TRUE(empty.items.empty());
  EXPECT_EQ(empty.fraction, 0.0);
}

TEST(JobProgressMappingTest, EveryMappingMakesFreshRows) {
  const ImportProgress report{{connecting, routing}, 0, "", 0, 0};
  const JobProgress first = JobProgressMapping::jobProgress(report);
  const JobProgress second = JobProgressMapping::jobProgress(report);
  EXPECT_EQ(rows(first), rows(second));
  EXPECT_NE(first, second);
  EXPECT_NE(first.items[0].id, second.items[0].id);
  EXPECT_NE(first.items[0].id, first.items[1].id);

  const ExportProgress exportReport{2, 1, "Mix", "WAV", 0, 1};
  EXPECT_NE(JobProgressMapping::jobProgress(exportReport, {"Mix"}).items[0].id,
            JobProgressMapping::jobProgress(exportReport, {"Mix"}).items[0].id);
}

}  // namespace
}  // namespace orvin2
