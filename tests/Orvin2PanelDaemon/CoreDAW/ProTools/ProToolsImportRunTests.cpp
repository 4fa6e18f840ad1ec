// The import run's order, gating, cancellation and outcome, over steps that record what they were
// asked to do.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutePreflight.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Steps that log their calls by name, answer what the test sets and may stop the job while they run.
class RecordedSteps final : public ImportRunSteps {
 public:
  // Keeps a reference to the stop source, which therefore has to outlive the steps.
  explicit RecordedSteps(std::stop_source& stopper) : stopper_(stopper) {}

  // Step names in the order they were called. A step during which the job is stopped or the focus
  // is refused is listed as well.
  std::vector<std::string> calls;
  // The step (by its name in `calls`) during which the job is stopped.
  std::string stopDuring;
  // The step whose keyboard work finds Pro Tools refusing the front.
  std::string refuseFocusAt;
  // Passes all routes unless a test sets another verdict, so routing isn't held back by accident.
  RoutePreflightVerdict verdict = RoutePreflightVerdict::verified();
  std::vector<std::string> rowWarnings;
  // Handed to the run by importInstruments, so changes to it must be made before the run starts.
  WorkingLists filled;
  std::vector<std::string> importWarnings;
  ProToolsRoutingPass::Outcome routing;
  // The track counts the routing pass reports after each bus it tries.
  std::vector<std::int64_t> busesTried;
  std::vector<std::string> unpanned;
  std::vector<std::string> stripWarnings;
  // What the routing pass and the height and tempo steps were given.
  std::vector<RouteAssignment> routed;
  std::vector<std::string> heightNames;
  std::optional<double> tempoGiven;

  std::vector<std::string> importTemplateSessionData(const MultiTrackImportData&, std::stop_token) override {
    called("rows");
    return rowWarnings;
  }
  RoutePreflightVerdict preflightRoutes(const MultiTrackImportData&, std::stop_token) override {
    called("preflight");
    return verdict;
  }
  void importInstruments(const std::vector<Instrument>&, const MultiTrackImportData&, const ImportProgressReporter&,
                         WorkingLists& lists, std::vector<std::string>& warnings, std::stop_token) override {
    called("instruments");
    // Replaces the lists as a whole but appends to the warnings, so entries the run collected
    // earlier survive.
    lists = filled;
    warnings.insert(warnings.end(), importWarnings.begin(), importWarnings.end());
  }
  ProToolsRoutingPass::Outcome routeGroupedByBus(const std::vector<RouteAssignment>& assignments, std::stop_token,
                                                 const ProToolsRoutingPass::BusTried& busTried) override {
    called("routing");
    // Records the routes before reporting progress. The counts in `busesTried` are passed on as
    // they stand, one callback for each, whatever the number of assignments.
    routed = assignments;
    for (const std::int64_t tried : busesTried) busTried(tried);
    return routing;
  }
  std::vector<std::string> applyPan(const std::vector<PanTarget>&, std::stop_token) override {
    called("pan");
    return unpanned;
  }
  FocusGatedSteps::Result applyTrackHeight(TrackHeight, const std::vector<std::string>& names,
                                           std::stop_token) override {
    heightNames = names;
    return keyboard("height");
  }
  std::vector<std::string> stripSilenceInProTools(const std::vector<ProToolsStripSilence::TrackParams>&,
                                                  const MultiTrackImportData&, std::stop_token) override {
    called("strip");
    return stripWarnings;
  }
  FocusGatedSteps::Result applySessionMeter(const SessionMeter&, std::stop_token) override { return keyboard("meter"); }
  FocusGatedSteps::Result applySessionTempo(double bpm, std::stop_token) override {
    // Stored before the keyboard result is decided, so the value can be checked even when the
    // focus is refused.
    tempoGiven = bpm;
    return keyboard("tempo");
  }

 private:
  // Logs first and requests the stop second, so the interrupted step is the last entry in `calls`.
  // The step itself still returns normally; noticing the stop is left to the run.
  void called(const std::string& name) {
    calls.push_back(name);
    if (name == stopDuring) stopper_.request_stop();
  }
  // Shared by the height, meter and tempo steps. Strip silence doesn't go through here, so naming
  // "strip" in `refuseFocusAt` has no effect.
  FocusGatedSteps::Result keyboard(const std::string& name) {
    called(name);
    return name == refuseFocusAt ? FocusGatedSteps::Result::focusRefused() : FocusGatedSteps::Result::applied();
  }

  std::stop_source& stopper_;
};

Instrument importRunInstrument(std::string name) {
  Instrument track;
  track.name = std::move(name);
  return track;
}

// A job with three tracks that asks for every step after the instrument import.
MultiTrackImportData fullImportJob() {
  // Pan and strip silence aren't requested here: what they work on comes from the lists that the
  // instrument import fills, see fullImportLists().
  MultiTrackImportData data;
  data.tracks = {importRunInstrument("Kick"), importRunInstrument("Bass"), importRunInstrument("Vox")};
  data.routing = true;
  data.trackHeight = TrackHeight::medium;
  data.sessionMeter = SessionMeter{.beats = 6, .noteValue = 8};
  data.sessionTempoBPM = 120.0;
  return data;
}

// What the instrument import leaves for the later steps of fullImportJob().
ImportRunSteps::WorkingLists fullImportLists() {
  ImportRunSteps::WorkingLists lists;
  // Deliberately not in alphabetical order, so that a check on the height step can tell sorted
  // names from names passed through.
  lists.usedNames = {"Vox", "Kick", "Bass"};
  lists.routeAssignments = {{"Kick", "Drums"}, {"Bass", "Bass Bus"}, {"Vox", "Vox Bus"}};
  lists.stripTracks = {{.track = "Vox", .params = StripSilenceParams{}}};
  lists.panTracks = {{.track = "Kick", .pan = TrackPan::hardLeft}};
  return lists;
}

// Ties one stop source, the recorded steps and the progress reports together for a single run.
// `phases` and `reports` are never cleared, so a second run on the same harness would add to the
// first one's records.
struct ImportRunHarness {
  ImportRunHarness() : steps(stopper) { steps.filled = fullImportLists(); }

  AutomationOutcome run(const MultiTrackImportData& data = fullImportJob()) {
    const ImportProgressReporter reporter(platform::allCases<ImportPhase>(), [this](const ImportProgress& progress) {
      // Translates the index in the report into the phase it points at. at() throws if the index
      // is outside the phase list, so a bad index can't go unnoticed.
      phases.push_back(progress.phases.at(static_cast<std::size_t>(progress.phaseIndex)));
      reports.push_back(progress);
    });
    return ProToolsImportRun(steps).runImport(data, reporter, stopper.get_token());
  }

  // Declared before `steps`, which refers to it, so it is created first and destroyed last.
  std::stop_source stopper;
  RecordedSteps steps;
  std::vector<ImportPhase> phases;
  std::vector<ImportProgress> reports;
};

// The full order of the nine steps as RecordedSteps names them. Several tests compare against a
// prefix of this list, so a step added to the run must be added here at its place.
const std::vector<std::string> kEveryImportStep = {"rows",   "preflight", "instruments", "routing", "pan",
                                             "height", "strip",     "meter",       "tempo"};

TEST(ProToolsImportRunTests, RunsEveryStepOnceInOrder) {
  ImportRunHarness run;
  run.run();
  EXPECT_EQ(run.steps.calls, kEveryImportStep);
}

// A job stopped while one step runs drives nothing after it and ends cancelled, never with an
// outcome, wherever it was stopped.
TEST(ProToolsImportRunTests, AStopDuringAnyStepEndsTheJobCancelledBeforeTheNextStep) {
  // Leaves out the last step, tempo, because no later step exists that a stop could prevent.
  for (std::size_t stopped = 0; stopped + 1 < kEveryImportStep.size(); ++stopped) {
    SCOPED_TRACE(kEveryImportStep[stopped]);
    ImportRunHarness run;
    run.steps.stopDuring = kEveryImportStep[stopped];
    EXPECT_THROW(run.run(), platform::CancellationError);
    // The calls must be the prefix that ends with the stopped step. With `stopped` at 3 that is
    // rows, preflight, instruments and routing.
    EXPECT_EQ(run.steps.calls, std::vector<std::string>(kEveryImportStep.begin(), kEveryImportStep.begin() + stopped + 1));
  }
}

// A routing pass cut short by a stop has tracks it never routed: the job ends cancelled instead of
// returning an outcome that counts them as routed.
TEST(ProToolsImportRunTests, ARoutingPassCutShortEndsTheJobCancelled) {
  ImportRunHarness run;
  run.steps.stopDuring = "routing";
  // One track routed and two unattempted add up to the three routes of the job. The pass reports
  // itself as cancelled and the stop is requested during the step, as both would happen together.
  run.steps.routing = {.failures = {},
                       .unattempted = {{"Bass", "Bass Bus"}, {"Vox", "Vox Bus"}},
                       .routedTrackCount = 1,
                       .cancelled = true};
  EXPECT_THROW(run.run(), platform::CancellationError);
}

// Routing drives the workstation bus by bus and can take a while: each bus tried moves the phase's
// count, so the panel shows the pass moving rather than "0 of 3" until it ends.
TEST(ProToolsImportRunTests, TheRoutingPhaseCountsTheTracksOfEachBusTried) {
  ImportRunHarness run;
  // Running totals, not tracks per bus: the first bus brings the count to 1, and the second adds
  // two tracks to reach 3.
  run.steps.busesTried = {1, 3};
  run.run();
  std::vector<std::string> routing;
  for (const ImportProgress& report : run.reports) {
    // Skips the reports of other phases, which arrive through the same callback.
    if (report.phases.at(static_cast<std::size_t>(report.phaseIndex)) != ImportPhase::routing) continue;
    routing.push_back(report.detail + " " + std::to_string(report.unitsDone) + "/" + std::to_string(report.unitsTotal));
  }
  // The first entry is sent before any bus was tried and carries no count in its text; the two
  // others follow from the totals 1 and 3.
  EXPECT_THAT(routing, ElementsAre("Routing tracks… 0/3", "Routing tracks (1 of 3)… 1/3",
                                   "Routing tracks (3 of 3)… 3/3"));
}

TEST(ProToolsImportRunTests, CountsAsRoutedOnlyTheTracksThePassRouted) {
  ImportRunHarness run;
  // "Drums" named a routing folder without an input bus: neither routed nor failed.
  run.steps.routing = {.failures = {.failedBuses = {"Vox Bus"}, .failedAssignments = {{"Vox", "Vox Bus"}}},
                       .unattempted = {},
                       .routedTrackCount = 1,
                       .cancelled = false};
  const AutomationOutcome outcome = run.run();
  // Taken from the pass's own count. Subtracting the one failure from the three routes would give
  // 2 and wrongly include Kick.
  EXPECT_EQ(outcome.routedTrackCount, 1);
  EXPECT_THAT(outcome.routingFailures, ElementsAre("Vox Bus"));
  EXPECT_THAT(outcome.failedRouteAssignments, ElementsAre(RouteAssignment{"Vox", "Vox Bus"}));
}

// A refused focus doesn't end the run with an exception: it returns an outcome, and the steps not
// done are listed there. The refused step and the skipped ones get different reasons.
TEST(ProToolsImportRunTests, AFocusRefusalAtTheHeightSkipsEveryLaterKeyboardStepWithItsNote) {
  ImportRunHarness run;
  run.steps.refuseFocusAt = "height";
  const AutomationOutcome outcome = run.run();
  EXPECT_THAT(outcome.notApplied,
              ElementsAre("Track height 'medium' not applied — Pro Tools did not come to the front",
                          "Strip silence not applied — skipped — Pro Tools did not take the focus earlier in this run",
                          "Meter 6/8 not applied — skipped — Pro Tools did not take the focus earlier in this run",
                          "Tempo 120 BPM not applied — skipped — Pro Tools did not take the focus earlier in this run"));
  // Six entries, rows to height. The refused height step was called, while strip, meter and tempo
  // were not.
  EXPECT_EQ(run.steps.calls, std::vector<std::string>(kEveryImportStep.begin(), kEveryImportStep.begin() + 6));
  EXPECT_THAT(outcome.warnings, IsEmpty());
}

TEST(ProToolsImportRunTests, FoldsTheStepsIntoTheOutcomeInTheOrderTheyArose) {
  ImportRunHarness run;
  run.steps.rowWarnings = {"rows"};
  // Marks one bus as impossible to judge, which holds back the Vox route and leaves the routes to
  // Drums and Bass Bus in place.
  run.steps.verdict = RoutePreflightVerdict::partlyUnverifiable({"Vox Bus"});
  run.steps.importWarnings = {"import"};
  run.steps.filled.skipped = {"Gtr"};
  run.steps.unpanned = {"Kick", "Snare"};
  run.steps.stripWarnings = {"strip"};
  run.steps.routing.routedTrackCount = 2;
  const AutomationOutcome outcome = run.run();

  EXPECT_EQ(outcome.requested, 3);
  // Three tracks asked for and one skipped name give 2.
  EXPECT_EQ(outcome.applied, 2);
  EXPECT_THAT(outcome.skipped, ElementsAre("Gtr"));
  // Has to be an assertion that stops the test, since the lines below index the warnings up to 4.
  ASSERT_EQ(outcome.warnings.size(), 5u);
  EXPECT_EQ(outcome.warnings[0], "rows");
  // Compares with the text built from the same verdict, so the wording can change without touching
  // this test; what is fixed here is its place between the row and import warnings.
  EXPECT_EQ(outcome.warnings[1], *ProToolsRoutePreflight::preflightWarning(run.steps.verdict));
  EXPECT_EQ(outcome.warnings[2], "import");
  EXPECT_EQ(outcome.warnings[3],
            "Pan: Kick, Snare could not be panned to the side the stereo file came from — set it by hand in Pro Tools.");
  EXPECT_EQ(outcome.warnings[4], "strip");
  EXPECT_THAT(outcome.deletionFailures, IsEmpty());
  // The unjudged route is not handed to the pass.
  EXPECT_THAT(run.steps.routed, ElementsAre(RouteAssignment{"Kick", "Drums"}, RouteAssignment{"Bass", "Bass Bus"}));
  // The names used go to the height step (in sorted order, so runs repeat).
  EXPECT_THAT(run.steps.heightNames, ElementsAre("Bass", "Kick", "Vox"));
}

TEST(ProToolsImportRunTests, UnverifiableRoutesRouteNothingAndSayWhy) {
  ImportRunHarness run;
  run.steps.verdict = RoutePreflightVerdict::routesUnverifiable("the I/O Setup window didn't open");
  const AutomationOutcome outcome = run.run();
  // Holds whether the pass is called with no routes or not called at all, because `routed` starts
  // out empty. The reason given to the verdict doesn't appear in the warning below.
  EXPECT_THAT(run.steps.routed, IsEmpty());
  EXPECT_THAT(outcome.warnings,
              ElementsAre("The session\u2019s routes couldn\u2019t be verified \u2014 tracks were left unrouted"));
  EXPECT_EQ(outcome.routedTrackCount, 0);
}

// Kick matched a template track and Vox recalled a preset, so their routes are dropped although
// the import listed them. Bass is in neither list and is the one route left.
TEST(ProToolsImportRunTests, TracksCarryingTheirOwnIOAreNotRerouted) {
  ImportRunHarness run;
  run.steps.filled.templateMatchedTracks = {"Kick"};
  run.steps.filled.presetRecalledTracks = {"Vox"};
  run.run();
  EXPECT_THAT(run.steps.routed, ElementsAre(RouteAssignment{"Bass", "Bass Bus"}));
}

TEST(ProToolsImportRunTests, StepsAndPhasesFollowWhatTheJobAsksFor) {
  struct Case {
    std::string name;
    // Alters both the job and the lists the import will leave, because strip silence depends on
    // the lists while height, meter and tempo depend on the job.
    std::function<void(MultiTrackImportData&, ImportRunSteps::WorkingLists&)> change;
    std::vector<std::string> calls;
    // Shorter than `calls`: nine steps share six phases, as the rows, the preflight and pan have
    // none of their own here.
    std::vector<ImportPhase> phases;
  };
  const std::vector<Case> cases = {
      {"everything",
       [](MultiTrackImportData&, ImportRunSteps::WorkingLists&) {},
       kEveryImportStep,
       {ImportPhase::importingTemplateData, ImportPhase::routing, ImportPhase::applyingTrackHeight,
        ImportPhase::strippingSilence, ImportPhase::settingSessionMeter, ImportPhase::settingSessionTempo}},
      {"no height, meter, tempo or strip work",
       [](MultiTrackImportData& data, ImportRunSteps::WorkingLists& lists) {
         data.trackHeight.reset();
         data.sessionMeter.reset();
         data.sessionTempoBPM.reset();
         lists.stripTracks.clear();
       },
       {"rows", "preflight", "instruments", "routing", "pan"},
       {ImportPhase::importingTemplateData, ImportPhase::routing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportRunHarness run;
    MultiTrackImportData data = fullImportJob();
    // Must come before the run, which copies `filled` during the instrument step.
    c.change(data, run.steps.filled);
    run.run(data);
    EXPECT_EQ(run.steps.calls, c.calls);
    // The last record is the reporter's finish.
    ASSERT_FALSE(run.phases.empty());
    // Removing from an empty vector is undefined, hence the assertion above. What remains is one
    // record per phase, because no bus reports progress in these cases.
    run.phases.pop_back();
    EXPECT_EQ(run.phases, c.phases);
  }
}

TEST(ProToolsImportRunTests, AJobWithoutTracksTouchesNothing) {
  ImportRunHarness run;
  MultiTrackImportData data = fullImportJob();
  // Everything else in the job stays requested, so the empty track list alone has to stop the run,
  // including steps such as meter and tempo that need no track.
  data.tracks.clear();
  EXPECT_EQ(run.run(data), AutomationOutcome{});
  EXPECT_THAT(run.steps.calls, IsEmpty());
}

TEST(ProToolsImportRunTests, TheTempoIsNamedRoundedAndAppliedAsAsked) {
  ImportRunHarness run;
  MultiTrackImportData data = fullImportJob();
  data.sessionTempoBPM = 119.5;
  // Refusing the focus at the last step makes the run write the tempo into a note, where its text
  // can be read.
  run.steps.refuseFocusAt = "tempo";
  const AutomationOutcome outcome = run.run(data);
  EXPECT_THAT(outcome.notApplied, ElementsAre("Tempo 120 BPM not applied — Pro Tools did not come to the front"));
  // The note says 120, but the step received the unrounded 119.5: rounding is for display and must
  // not reach the session.
  EXPECT_EQ(run.steps.tempoGiven, 119.5);
}

}  // namespace
}  // namespace orvin2
