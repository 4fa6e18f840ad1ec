/*
 * Checks what a queued job shows and how its end is judged. An outcome, from an export or an
 * import, yields checklist lines and answers whether the work was complete or delivered nothing. A
 * status wraps the job's current case and picks its lines from the progress while running, from
 * the outcome once there is one, or from the steps reached before a run broke off. Lines built
 * from an outcome get new ids per call, so comparisons of content strip them first.
 */
#include "Orvin2Shared/Models/Jobs/QueueJobStatus.h"

#include <gtest/gtest.h>

#include <utility>

namespace orvin2 {
namespace {

using State = QueueJobItem::State;
using Line = std::pair<std::string, State>;

// What a checklist shows, without the identities that are fresh at every call.
std::vector<Line> shown(const std::vector<QueueJobItem>& items) {
  std::vector<Line> lines;
  for (const auto& item : items) lines.emplace_back(item.name, item.state);
  return lines;
}

ExportOutcome::BounceResult bounce(std::string print, std::string format, std::optional<std::string> error = std::nullopt) {
  return {platform::Uuid::random(), std::move(print), std::move(format), "file.wav", std::move(error)};
}

TEST(QueueJobOutcomeTest, ExportChecklist) {
  const QueueJobOutcome outcome{ExportOutcome{
      .requestedBounces = 3,
      .results = {bounce("Mix", "WAV 48k"), bounce("Mix", "MP3", "Disk full"), bounce("Inst", "WAV 48k", "")},
      .skippedPrints = {"Acapella"},
      .warnings = {"Print 'Drums' has no marker"},
  }};
  // Lines follow results, then skipped prints, then warnings. A bounce's label joins print and
  // format, so the two Mix bounces stay distinct, and its error text is left out: "Disk full"
  // turns the line to failed without appearing in it.
  EXPECT_EQ(shown(outcome.items()), (std::vector<Line>{
                                        {"Mix \u2014 WAV 48k", State::done},
                                        {"Mix \u2014 MP3", State::failed},
                                        {"Inst \u2014 WAV 48k", State::failed},
                                        {"Acapella", State::failed},
                                        {"Print 'Drums' has no marker", State::warning},
                                    }));
}

TEST(QueueJobOutcomeTest, ImportChecklistHasNoDoneLines) {
  const QueueJobOutcome outcome{AutomationOutcome{
      .requested = 9,
      .applied = 7,
      .skipped = {"Click.wav", "Noise.wav"},
      .routingFailures = {"Bus 3"},
      .routedTrackCount = 4,
      .failedRouteAssignments = {{"Kick", "Drum Bus"}},
      .warnings = {"Tempo not set"},
      .notApplied = {"Track height"},
      .deletionFailures = {"Audio 1"},
  }};
  // The lines come in a fixed order that is not the order of the fields above: skipped, routing,
  // deletions, settings not applied, warnings. The 7 applied tracks and 4 routed ones give no
  // line, and neither does the failed Kick assignment.
  EXPECT_EQ(shown(outcome.items()), (std::vector<Line>{
                                        {"Click.wav", State::failed},
                                        {"Noise.wav", State::failed},
                                        {"Routing \u2014 Bus 3", State::failed},
                                        {"Delete \u2014 Audio 1", State::failed},
                                        {"Track height", State::warning},
                                        {"Tempo not set", State::warning},
                                    }));
}

TEST(QueueJobOutcomeTest, EveryCallMakesFreshLines) {
  const QueueJobOutcome outcome{ExportOutcome{.requestedBounces = 1, .results = {bounce("Mix", "WAV 48k")}}};
  const auto first = outcome.items();
  const auto second = outcome.items();
  EXPECT_EQ(shown(first), shown(second));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(first[0], second[0]);
  EXPECT_NE(first[0].id, second[0].id);
  // Two ids can differ while one of them is nil, so this is checked separately.
  EXPECT_FALSE(first[0].id.isNil());
}

// An export is complete when its successful bounces match the requested count exactly and nothing
// failed or was skipped: 1 of 2 falls short, and 1 done with 0 requested is rejected too. An
// ordinary warning such as "w" does not count against it, but one holding the silent-bounce or
// unheard-track note does, so those rows build their text from the shared constants.
TEST(QueueJobOutcomeTest, Completion) {
  const struct {
    const char* what;
    QueueJobOutcome outcome;
    // For an import the skipped, routing-failure and deletion-failure lists decide. The counts do
    // not: 1 applied of 3 requested still passes, as do warnings, settings not applied and failed
    // assignments.
    bool complete;
  } cases[] = {
      {"nothing requested, nothing done", {ExportOutcome{}}, true},
      {"every bounce done", {ExportOutcome{.requestedBounces = 2, .results = {bounce("A", "WAV"), bounce("B", "WAV")}}}, true},
      {"warnings only", {ExportOutcome{.requestedBounces = 1, .results = {bounce("A", "WAV")}, .warnings = {"w"}}}, true},
      {"a bounce delivered silent",
       {ExportOutcome{.requestedBounces = 1,
                      .results = {bounce("A", "WAV")},
                      .warnings = {"A (WAV 48k/24b): " + std::string(ExportOutcome::kSilentBounceNote) + "Out 1-2"}}},
       false},
      {"a solo track that cannot be heard",
       {ExportOutcome{.requestedBounces = 1,
                      .results = {bounce("A", "WAV")},
                      .warnings = {"A: Perc is routed to Lost Bus" + std::string(ExportOutcome::kUnheardTrackNote) +
                                   "Out 1-2" + std::string(ExportOutcome::kUnheardTrackEnd)}}},
       false},
      {"short of the requested count", {ExportOutcome{.requestedBounces = 2, .results = {bounce("A", "WAV")}}}, false},
      {"more done than requested", {ExportOutcome{.requestedBounces = 0, .results = {bounce("A", "WAV")}}}, false},
      {"a failed bounce", {ExportOutcome{.requestedBounces = 1, .results = {bounce("A", "WAV", "x")}}}, false},
      {"a skipped print", {ExportOutcome{.requestedBounces = 0, .skippedPrints = {"A"}}}, false},
      {"clean import", {AutomationOutcome{.requested = 2, .applied = 2}}, true},
      {"import with warnings, settings not applied and failed assignments",
       {AutomationOutcome{.failedRouteAssignments = {{"Kick", "Bus"}}, .warnings = {"w"}, .notApplied = {"n"}}},
       true},
      {"import that applied fewer tracks than asked", {AutomationOutcome{.requested = 3, .applied = 1}}, true},
      {"skipped", {AutomationOutcome{.skipped = {"s"}}}, false},
      {"routing failure", {AutomationOutcome{.routingFailures = {"Bus 3"}}}, false},
      {"deletion failure", {AutomationOutcome{.deletionFailures = {"Audio 1"}}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.outcome.isComplete(), c.complete) << c.what;
}

// A job that ran to its end yet delivered none of its units counts as failed; one that delivered
// some is only incomplete, and one asked for nothing delivered nothing wrong.
TEST(QueueJobOutcomeTest, DeliveredNothing) {
  const struct {
    const char* what;
    QueueJobOutcome outcome;
    // A skipped print counts as undelivered work even with 0 bounces requested, so that row gives
    // true. An empty outcome gives false, as does an organize whose sole trouble is a failed
    // deletion, since neither had units to deliver. A silent bounce gives false here although it
    // also makes the job incomplete.
    bool nothing;
  } cases[] = {
      {"nothing requested, nothing done", {ExportOutcome{}}, false},
      {"the one bounce failed", {ExportOutcome{.requestedBounces = 1, .results = {bounce("A", "WAV", "disk")}}}, true},
      {"every bounce failed",
       {ExportOutcome{.requestedBounces = 2, .results = {bounce("A", "WAV", "x"), bounce("A", "MP3", "")}}},
       true},
      {"every print skipped", {ExportOutcome{.requestedBounces = 0, .skippedPrints = {"A"}}}, true},
      {"requested, none attempted", {ExportOutcome{.requestedBounces = 2}}, true},
      {"one of two bounces done", {ExportOutcome{.requestedBounces = 2, .results = {bounce("A", "WAV"), bounce("A", "MP3", "x")}}},
       false},
      {"a silent bounce is still delivered",
       {ExportOutcome{.requestedBounces = 1,
                      .results = {bounce("A", "WAV")},
                      .warnings = {"A (WAV 48k/24b): " + std::string(ExportOutcome::kSilentBounceNote) + "Out 1-2"}}},
       false},
      {"every stem skipped", {AutomationOutcome{.requested = 2, .applied = 0, .skipped = {"a", "b"}}}, true},
      {"one of two stems skipped", {AutomationOutcome{.requested = 2, .applied = 1, .skipped = {"b"}}}, false},
      {"organize with only a deletion failure", {AutomationOutcome{.deletionFailures = {"Audio 1"}}}, false},
      {"clean import", {AutomationOutcome{.requested = 2, .applied = 2}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.outcome.deliveredNothing(), c.nothing) << c.what;
}

TEST(QueueJobStatusTest, ChecklistPerCase) {
  const QueueJobOutcome outcome{AutomationOutcome{.requested = 1, .applied = 1, .warnings = {"Tempo not set"}}};
  const std::vector<Line> outcomeLines{{"Tempo not set", State::warning}};
  const JobProgress progress{0.5, "Importing tracks\u2026", {QueueJobItem::make("Importing tracks", State::running)}};

  // A case that holds neither progress nor an outcome has no lines to show; the failure message is
  // not turned into one.
  EXPECT_TRUE(QueueJobStatus::queued().items().empty());
  EXPECT_TRUE(QueueJobStatus::cancelled().items().empty());
  EXPECT_TRUE(QueueJobStatus::failed("Pro Tools quit").items().empty());
  EXPECT_EQ(QueueJobStatus::running(progress).items(), progress.items);  // the same lines, identities included
  // The lines are built anew from the outcome, so they are compared without ids, unlike the
  // running case, which returns the ones it holds.
  EXPECT_EQ(shown(QueueJobStatus::completed(outcome).items()), outcomeLines);
  EXPECT_EQ(shown(QueueJobStatus::failed("Pro Tools quit", outcome).items()), outcomeLines);
  EXPECT_TRUE(QueueJobStatus{}.is<QueueJobStatus::Queued>());
}

// A run that ends without an outcome keeps what it got through: the step it was on is left undone,
// as are the later ones; a partial outcome, when there is one, is what a failed job shows.
TEST(QueueJobStatusTest, ARunEndedWithoutAnOutcomeKeepsTheStepsItReached) {
  const QueueJobStatus running = QueueJobStatus::running(JobProgress{
      0.5, "Importing", {QueueJobItem::make("Preparing session", State::done), QueueJobItem::make("Importing tracks", State::running),
                         QueueJobItem::make("Routing tracks", State::pending)}});
  const std::vector<Line> reached{
      {"Preparing session", State::done}, {"Importing tracks", State::pending}, {"Routing tracks", State::pending}};
  // The done step survives and the running one drops back to pending, as it never finished;
  // leaving it running would show activity on a job that has stopped.
  EXPECT_EQ(shown(running.reached()), reached);
  // The caller reads the lines from the running status and hands them to the new one; without that
  // argument a cancelled status shows none.
  EXPECT_EQ(shown(QueueJobStatus::cancelled(running.reached()).items()), reached);
  EXPECT_EQ(shown(QueueJobStatus::failed("Pro Tools quit", std::nullopt, running.reached()).items()), reached);
  const QueueJobOutcome outcome{AutomationOutcome{.requested = 1, .applied = 0, .skipped = {"Kick"}}};
  // When both are given, the outcome's lines replace the reached steps instead of being joined to
  // them.
  EXPECT_EQ(shown(QueueJobStatus::failed("Pro Tools quit", outcome, running.reached()).items()),
            (std::vector<Line>{{"Kick", State::failed}}));
  EXPECT_TRUE(QueueJobStatus::queued().reached().empty());
  EXPECT_TRUE(QueueJobStatus::cancelled().reached().empty());
}

// Case and payload both count. The unequal pairs pin the parts one by one: the case, the presence
// of a partial outcome, the message, the kind of outcome and the fraction.
TEST(QueueJobStatusTest, EqualWhenSameCaseWithEqualPayloads) {
  const QueueJobOutcome outcome{AutomationOutcome{.requested = 1, .applied = 1}};
  EXPECT_EQ(QueueJobStatus::queued(), QueueJobStatus{});
  EXPECT_NE(QueueJobStatus::queued(), QueueJobStatus::cancelled());
  EXPECT_EQ(QueueJobStatus::completed(outcome), QueueJobStatus::completed(outcome));
  EXPECT_NE(QueueJobStatus::completed(outcome), QueueJobStatus::failed("", outcome));
  EXPECT_NE(QueueJobStatus::failed("x", outcome), QueueJobStatus::failed("x"));
  EXPECT_NE(QueueJobStatus::failed("x"), QueueJobStatus::failed("y"));
  EXPECT_NE(QueueJobStatus::completed(outcome), QueueJobStatus::completed(QueueJobOutcome{ExportOutcome{}}));
  // Equality of progress also covers the ids of its lines, so both lists are left empty to let the
  // fraction alone differ.
  EXPECT_NE(QueueJobStatus::running(JobProgress{0.25, "", {}}), QueueJobStatus::running(JobProgress{0.5, "", {}}));
  const QueueJobStatus status = QueueJobStatus::failed("Pro Tools quit", outcome);
  // Asking for the wrong case gives null and not an exception, so the pointer is checked before
  // use.
  const auto* failed = status.as<QueueJobStatus::Failed>();
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->message, "Pro Tools quit");
  EXPECT_EQ(failed->partial, outcome);
  EXPECT_EQ(status.as<QueueJobStatus::Completed>(), nullptr);
}

}  // namespace
}  // namespace orvin2
