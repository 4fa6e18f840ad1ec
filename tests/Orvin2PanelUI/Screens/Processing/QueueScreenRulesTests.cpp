// The processing screen's rules as tables: how a status is shown, what each job is offered and
// where its moves go, the percentage, the compact control, the context menu, and the words of the
// outcome badges and the routing retry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Orvin2PanelUI/Screens/Processing/QueueJobPresentation.h"
#include "Orvin2PanelUI/Screens/Processing/QueueScreenRules.h"
#include "tests/Orvin2PanelUI/Screens/Processing/QueueScreenTestJobs.h"

#include <tuple>

namespace orvin2 {
namespace {

namespace P = QueueJobPresentation;
namespace R = QueueScreenRules;
using namespace queuetest;

TEST(QueueJobPresentationTest, StatusesShowTheirGlyphBadgeAndCompactColour) {
  // Each outcome starts from a clean import and differs in the one field its row is about, so a
  // wrong row points to the rule that broke.
  AutomationOutcome unapplied = cleanImport();
  unapplied.notApplied = {"Spot"};
  // Copied after the setting was added, so this outcome has both an unapplied setting and a
  // skipped track. The skipped track wins: the badge reads "Completed with issues" and not
  // "Partially applied".
  AutomationOutcome skippedToo = unapplied;
  skippedToo.skipped = {"Kick"};
  AutomationOutcome onlyWarnings = cleanImport();
  onlyWarnings.warnings = {"Slow"};
  // Neither a warning nor a track without its route lowers the status, so this row expects the
  // same look as the clean import.
  onlyWarnings.failedRouteAssignments = {RouteAssignment{"Kick", "Drums"}};
  // Two bounces were requested and both have a result, but the second carries an error text and no
  // file name. That one error is enough for the warning look.
  ExportOutcome oneFailedBounce;
  oneFailedBounce.requestedBounces = 2;
  oneFailedBounce.results = {{platform::Uuid::random(), "Mix", "WAV", "Mix.wav", std::nullopt},
                             {platform::Uuid::random(), "Mix", "MP3", "", std::string("disk")}};
  struct Case {
    const char* name;
    QueueJobStatus status;
    std::string_view glyph, glyphColor, badge, role, compactColor;
  };
  const std::vector<Case> cases = {
      {"running", running(), "circle.fill", "accent", "Rendering\u2026", "running", "accent"},
      {"complete", imported(cleanImport()), "checkmark.circle.fill", "green", "Completed", "success", "secondary"},
      {"settings not applied", imported(unapplied), "exclamationmark.triangle.fill", "yellow", "Partially applied",
       "warning", "yellow"},
      {"not applied and skipped", imported(skippedToo), "exclamationmark.triangle.fill", "yellow",
       "Completed with issues", "warning", "yellow"},
      {"warnings and unrouted only", imported(onlyWarnings), "checkmark.circle.fill", "green", "Completed", "success",
       "secondary"},
      {"export with a failed bounce", QueueJobStatus::completed(QueueJobOutcome{oneFailedBounce}),
       "exclamationmark.triangle.fill", "yellow", "Completed with issues", "warning", "yellow"},
      {"failed", QueueJobStatus::failed("Pro Tools quit"), "exclamationmark.triangle.fill", "red", "Failed", "failure",
       "red"},
      {"queued", QueueJobStatus::queued(), "circle.dashed", "tertiary", "Queued", "neutral", "secondary"},
      {"cancelled", QueueJobStatus::cancelled(), "slash.circle", "secondary", "Cancelled", "neutral", "secondary"},
  };
  for (const Case& c : cases) {
    // The look is reached in two steps: shown reduces the status and its outcome to one kind, and
    // look maps that kind to glyph, colours and badge. A failing row can come from either.
    const P::Look look = P::look(P::shown(c.status));
    EXPECT_EQ(look.glyph, c.glyph) << c.name;
    EXPECT_EQ(look.glyphColor, c.glyphColor) << c.name;
    EXPECT_EQ(look.badgeText, c.badge) << c.name;
    EXPECT_EQ(look.badgeRole, c.role) << c.name;
    EXPECT_EQ(look.compactColor, c.compactColor) << c.name;
  }
}

TEST(QueueJobPresentationTest, StepsOutcomeLineAndRetryFollowTheStatus) {
  const QueueJob job = importJob("Drums", {"Kick", "Snare"});
  // A failed job with a partial outcome: no outcome line, its steps from the plan when the partial
  // outcome has none, and no routing retry whatever the partial outcome holds.
  AutomationOutcome partial = cleanImport();
  partial.failedRouteAssignments = {RouteAssignment{"Kick", "Drums"}};
  // The outcome inside this failed status holds an unrouted track, which would count for a retry
  // if the job had completed.
  const QueueJobStatus failed = QueueJobStatus::failed("Lost Pro Tools", QueueJobOutcome{partial});
  EXPECT_FALSE(P::completionMessage(failed).has_value());
  EXPECT_EQ(P::retryCount(failed), 0);
  EXPECT_TRUE(P::stepsFromPlan(job, failed));
  // The partial outcome names no step, so the two planned tracks, Kick and Snare, are listed.
  EXPECT_EQ(P::stepItems(job, failed).size(), 2u);

  AutomationOutcome threeUnrouted = cleanImport();
  // The three parts of the line come from separate fields and need not add up: 2 applied of 2
  // requested, 1 routed, and 3 entries in the failed assignments.
  threeUnrouted.routedTrackCount = 1;
  threeUnrouted.failedRouteAssignments = {{"a", "Bus"}, {"b", "Bus"}, {"c", "Bus"}};
  EXPECT_EQ(P::retryCount(imported(threeUnrouted)), 3);
  EXPECT_EQ(P::completionMessage(imported(threeUnrouted)), "2 of 2 tracks \u00b7 1 routed \u00b7 3 not routed");
  // The wording changes between one track and several, so both forms are checked.
  EXPECT_EQ(P::retryHelp(1), "Re-runs only the routing of the 1 track whose bus assignment failed. Nothing is re-imported.");
  EXPECT_EQ(P::retryHelp(3), "Re-runs only the routing of the 3 tracks whose bus assignment failed. Nothing is re-imported.");
  ExportOutcome exported;
  exported.requestedBounces = 0;
  // Routing belongs to imports, so a completed export offers no retry.
  EXPECT_EQ(P::retryCount(QueueJobStatus::completed(QueueJobOutcome{exported})), 0);

  // A job with no steps anywhere has none; a completed job's skipped track is a failed step.
  const QueueJob empty = importJob("Empty");
  // Without steps of its own or planned tracks the list is empty, and the empty list does not
  // count as coming from the plan.
  EXPECT_TRUE(P::stepItems(empty, QueueJobStatus::queued()).empty());
  EXPECT_FALSE(P::stepsFromPlan(empty, QueueJobStatus::queued()));
  AutomationOutcome skipped = cleanImport();
  skipped.skipped = {"Kick"};
  const auto steps = P::stepItems(job, imported(skipped));
  // The plan has two tracks, yet only Kick appears: once the outcome names a step, its steps are
  // shown instead of the plan's and are not mixed with them.
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(P::phaseState(steps[0].state), "failed");
  EXPECT_FALSE(P::stepsFromPlan(job, imported(skipped)));

  // A finished import whose outcome names no step shows its plan done; queued, it is all pending.
  for (const auto& [what, status, state] : std::vector<std::tuple<const char*, QueueJobStatus, std::string_view>>{
           {"completed", imported(cleanImport()), "done"},
           {"queued", QueueJobStatus::queued(), "pending"},
           {"failed without an outcome", QueueJobStatus::failed("Pro Tools quit"), "pending"}}) {
    // The same plan of two tracks is used for each status, so only the state may differ. A job
    // that failed without an outcome shows its steps as pending, since nothing tells how far it
    // got.
    const auto planned = P::stepItems(job, status);
    ASSERT_EQ(planned.size(), 2u) << what;
    for (const auto& step : planned) EXPECT_EQ(P::phaseState(step.state), state) << what << ": " << step.name;
  }

  // Done, its tracks are named as the session names them (a stem that went onto the template's own
  // track of its name has that name); the removals planned follow. An outcome that names no track
  // (an older helper, an organize) leaves the plan's names.
  QueueJob withRemoval = importJob("Drums", {"kick", "Snare"});
  // importJob stores an ImportJobPayload in every job it makes, which std::get relies on: it
  // throws if the variant holds another kind.
  std::get<ImportJobPayload>(withRemoval.kind.payload).data.tracksToDelete = {"Old Pad"};
  AutomationOutcome named = cleanImport();
  // Both names differ from the plan, one in its capital and one in its number, so the expected
  // list can only come from the outcome.
  named.trackNames = {"Kick", "Snare 1"};
  // Joins each step's name and state into one string, so a single comparison covers order, names
  // and states.
  const auto names = [](const std::vector<QueueJobItem>& items) {
    std::vector<std::string> all;
    for (const QueueJobItem& item : items) all.push_back(item.name + " " + std::string(P::phaseState(item.state)));
    return all;
  };
  EXPECT_THAT(names(P::stepItems(withRemoval, imported(named))),
              testing::ElementsAre("Kick done", "Snare 1 done", "Remove \u2014 Old Pad done"));
  EXPECT_THAT(names(P::stepItems(withRemoval, imported(cleanImport()))),
              testing::ElementsAre("kick done", "Snare done", "Remove \u2014 Old Pad done"));
  EXPECT_THAT(names(P::stepItems(withRemoval, QueueJobStatus::queued())),
              testing::ElementsAre("kick pending", "Snare pending", "Remove \u2014 Old Pad pending"));
}

TEST(QueueJobPresentationTest, WordsOfBadgesLinesAndLabels) {
  // The failed badge has the same word for one and for many, while the warning badge takes an "s"
  // from two on.
  EXPECT_EQ(P::failedBadge(1), "1 failed");
  EXPECT_EQ(P::failedBadge(2), "2 failed");
  EXPECT_EQ(P::warningBadge(1), "1 warning");
  EXPECT_EQ(P::warningBadge(2), "2 warnings");
  // With an empty summary the separating dot is left out as well.
  EXPECT_EQ(P::statusLine("Queued", ""), "Queued");
  EXPECT_EQ(P::statusLine("Queued", "2 tracks"), "Queued \u00b7 2 tracks");
  // The first argument tells whether the card is expanded, the second whether its steps come from
  // the plan. The verb follows the first and the noun the second.
  EXPECT_EQ(P::chevronLabel(false, true), "Expand plan");
  EXPECT_EQ(P::chevronLabel(true, false), "Collapse steps");
  EXPECT_EQ(P::kindLabel(importJob("a")), "IMPORT");
  // Organizes and imports share a payload type, so the label depends on the organize flag inside
  // it.
  EXPECT_EQ(P::kindLabel(importJob("a", {}, true, "/s.ptx")), "ORGANIZE");
  EXPECT_EQ(P::kindLabel(exportJob("a")), "EXPORT");
  // Mapped by name: the two enumerations order failed and warning differently.
  EXPECT_EQ(P::phaseState(QueueJobItem::State::warning), "warning");
  EXPECT_EQ(P::phaseState(QueueJobItem::State::failed), "failed");
}

TEST(QueueJobPresentationTest, CompactHeaderShowsTheFirstControlThatApplies) {
  using S = P::Shown;
  struct Case {
    const char* name;
    S shown;
    P::Offered offered;
    std::string_view expected;
  };
  // The rows fix an order of precedence: stop, then reopen, then reveal, then the "more" menu, and
  // an empty string when nothing applies. Designated initializers must follow the order in which
  // Offered declares its fields, and flags left out keep their defaults.
  const std::vector<Case> cases = {
      {"running with stop", S::running, {.resume = true, .cancelRunning = true}, "stop"},
      {"running without stop, reopenable", S::running, {.resume = true}, "reopen"},
      {"queued reopenable beats moves", S::queued, {.remove = true, .resume = true, .moveUp = true}, "reopen"},
      {"completed with issues", S::completedWithIssues, {}, "reveal"},
      {"queued removable only", S::queued, {.remove = true}, "more"},
      {"failed", S::failed, {}, ""},
      {"cancelled", S::cancelled, {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(P::compactAction(c.shown, c.offered), c.expected) << c.name;
}

TEST(QueueJobPresentationTest, ContextMenuEntriesInOrder) {
  using S = P::Shown;
  const auto titles = [](const std::vector<P::MenuEntry>& menu) {
    std::vector<std::string> out;
    // Dividers are entries without a title. Writing them as "--" lets the lists below check where
    // they stand.
    for (const auto& entry : menu) out.push_back(entry.title.empty() ? "--" : entry.title);
    return out;
  };
  using ::testing::ElementsAre;
  EXPECT_THAT(titles(P::contextMenu(S::queued, {.remove = true, .moveUp = true, .moveDown = true}, false, 0)),
              ElementsAre("Move Up", "Move Down", "--", "Remove from Queue"));
  // No move item, no divider before the removal; the bulk removal only on a selected card.
  EXPECT_THAT(titles(P::contextMenu(S::queued, {.remove = true, .removeSelected = true}, true, 1)),
              ElementsAre("Remove from Queue", "Remove 1 Selected from Queue"));
  // The same offers as before, with the card not selected: the bulk removal goes although it is
  // offered.
  EXPECT_THAT(titles(P::contextMenu(S::queued, {.remove = true, .removeSelected = true}, false, 1)),
              ElementsAre("Remove from Queue"));
  // A running job has no removal of its own, but the bulk one stays because other selected jobs
  // may be queued.
  EXPECT_THAT(titles(P::contextMenu(S::running, {.cancelRunning = true, .removeSelected = true}, true, 2)),
              ElementsAre("Remove 2 Selected from Queue", "Stop Job"));
  EXPECT_THAT(titles(P::contextMenu(S::partiallyApplied, {}, false, 0)), ElementsAre("Show in File Manager", "--"));
  EXPECT_TRUE(P::contextMenu(S::failed, {}, false, 0).empty());
}

TEST(QueueScreenRulesTest, OffersFollowStatusPositionAndTheRun) {
  const std::vector<QueueJob> jobs = {importJob("A"), importJob("B"), exportJob("C"),
                                      importJob("Organize", {}, true)};
  // Only A has a status. The other jobs have no entry, which counts as queued, so the table needs
  // no status for them.
  R::Statuses statuses = {{jobs[0].id, imported(cleanImport())}};
  struct Case {
    const char* name;
    std::size_t position;
    bool processing;
    bool remove, resume, cancel, up, down;
  };
  // B may move up although the job above it is completed, and the last job may not move down.
  // While the queue runs, both moves go, but removing and reopening a queued job stay possible.
  const std::vector<Case> cases = {
      {"completed A idle", 0, false, false, false, false, false, false},
      {"queued B idle", 1, false, true, true, false, true, true},
      {"queued C idle", 2, false, true, true, false, true, true},
      {"organize without a session: no reopen, last: no down", 3, false, true, false, false, true, false},
      {"queued B while running", 1, true, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    const P::Offered offered = R::offered(jobs, statuses, c.position, c.processing, 0);
    EXPECT_EQ(offered.remove, c.remove) << c.name;
    EXPECT_EQ(offered.resume, c.resume) << c.name;
    EXPECT_EQ(offered.cancelRunning, c.cancel) << c.name;
    EXPECT_EQ(offered.moveUp, c.up) << c.name;
    EXPECT_EQ(offered.moveDown, c.down) << c.name;
  }
  // A running job gains the stop and loses the removal, even though its place in the list is the
  // same.
  statuses[jobs[2].id] = running();
  EXPECT_TRUE(R::offered(jobs, statuses, 2, true, 0).cancelRunning);
  EXPECT_FALSE(R::offered(jobs, statuses, 2, true, 0).remove);
}

TEST(QueueScreenRulesTest, MovesLandWhereTheQueueTakesThem) {
  RecordingQueue queue;
  queue.jobList = {importJob("A"), importJob("B"), importJob("C")};
  EXPECT_EQ(R::moveUp(1), (R::Move{{1}, 0}));
  // The target is counted before the job is taken out. Moving 0 down by one therefore needs 2:
  // with the job lifted out, everything below it slips up by one and it lands at index 1.
  EXPECT_EQ(R::moveDown(0), (R::Move{{0}, 2}));
  const R::Move up = R::moveUp(1);
  // Carrying the moves out on the recording queue checks that the offsets mean what they should.
  // The first gives B, A, C, and moving index 0 down restores A, B, C.
  queue.move(up.fromOffsets, up.toOffset);
  EXPECT_THAT(queue.titles(), ::testing::ElementsAre("B", "A", "C"));
  const R::Move down = R::moveDown(0);
  queue.move(down.fromOffsets, down.toOffset);
  EXPECT_THAT(queue.titles(), ::testing::ElementsAre("A", "B", "C"));
}

TEST(QueueScreenRulesTest, PercentRoundsHalvesAwayFromZero) {
  // 0.125 is exact in binary and gives 12.5, so "13%" rules out rounding halves to the even
  // number. 0.994 gives 99.4 and stays at 99, while 0.995 reaches 100 before the work is done.
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0%"}, {0.125, "13%"}, {0.5, "50%"}, {0.994, "99%"}, {0.995, "100%"}, {1, "100%"}};
  for (const auto& [progress, text] : cases) EXPECT_EQ(R::percentText(progress), text) << progress;
}

TEST(QueueScreenRulesTest, RemovableSelectionCountsListedQueuedJobsOnly) {
  const std::vector<QueueJob> jobs = {importJob("A"), importJob("B")};
  const R::Statuses statuses = {{jobs[0].id, imported(cleanImport())}};
  const platform::Uuid gone = platform::Uuid::random();
  // Of the three ids, A is completed and the third is not in the list, so only B counts. B has no
  // status entry and is taken as queued.
  EXPECT_EQ(R::removableCount({jobs[0].id, jobs[1].id, gone}, jobs, statuses), 1u);
  EXPECT_EQ(R::removableCount({jobs[0].id}, jobs, statuses), 0u);
  // Being listed is the only test here: A stays in the selection although it is completed and
  // cannot be removed.
  EXPECT_EQ(R::stillListed({jobs[0].id, gone}, jobs), (std::set<platform::Uuid>{jobs[0].id}));
}

}  // namespace
}  // namespace orvin2
