/*
 * Sends run requests, progress frames and outcome frames through property list bytes and compares
 * what comes back with what went in. Around these round trips the tests pin which keys are
 * written, which ones may be missing on arrival and which wrong kinds make decoding throw.
 * Progress and outcome frames are also built from domain values and turned back into them, so
 * those tests cover both conversions as well as the coding. Progress frames additionally travel as
 * encoded bytes inside the kit's own progress body, where an unreadable report becomes nullopt
 * instead of an exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Orvin2Shared/PanelWire/PanelOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelRunRequest.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "tests/Orvin2Shared/PanelWire/BodyCodingSupport.h"

namespace orvin2 {
namespace {

using platform::Array;
using platform::DecodingError;
using platform::Dictionary;
using platform::Value;
using namespace panelwiretests;

// Builds a fresh payload on each call, so the request that is sent and the one it is compared with
// are separate objects that must match by value.
ImportJobPayload organizePayload() {
  ImportJobPayload payload;
  payload.data.name = "Session 12";
  payload.data.path = "/Users/ana/Audio";
  payload.data.routing = true;
  payload.data.tracksToDelete = {"Old Kick"};
  // The same session path is given here as a file URL and below as plain text in sessionPath, so
  // both forms go through the coding.
  payload.destination = ImportDestination(ImportDestination::ExistingSession{platform::FileUrl("/Users/ana/Mix 1.ptx")});
  payload.isOrganize = true;
  payload.sessionPath = "/Users/ana/Mix 1.ptx";
  return payload;
}

TEST(PanelRunRequestTest, RoundTripsThroughPropertyListBytes) {
  const PanelRunRequest request{organizePayload(), "Organize Mix 1", "3 tracks"};
  EXPECT_EQ(throughBytes(request), request);
  // The vectors are compared element by element, so this pins the order in which the keys are
  // written as well as their presence.
  EXPECT_EQ(keysOf(request), (std::vector<std::string>{"payload", "title", "subtitle"}));
  EXPECT_EQ(keysOf(PanelRunRequest{organizePayload(), "", ""}).size(), 3u) << "empty texts are still written";
}

TEST(PanelRunRequestTest, TitlesDefaultToEmptyButThePayloadIsRequired) {
  const PanelRunRequest onlyPayload =
      fromRecord<PanelRunRequest>(Dictionary{{"payload", platform::encodeValue(organizePayload())}});
  EXPECT_EQ(onlyPayload, (PanelRunRequest{organizePayload(), "", ""}));

  EXPECT_EQ(failureOf<PanelRunRequest>(Dictionary{{"title", "t"}, {"subtitle", "s"}}).kind(),
            DecodingError::Kind::keyNotFound);
  // The title may be missing, but once the key is there its value must be text. The integer 4 is
  // not replaced by the empty default.
  EXPECT_EQ(failureOf<PanelRunRequest>(
                Dictionary{{"payload", platform::encodeValue(organizePayload())}, {"title", std::int64_t{4}}})
                .kind(),
            DecodingError::Kind::typeMismatch)
      << "a key of the wrong kind fails the whole body";
  // The payload key is present here, so the missing key is one inside the nested record. Its
  // keyNotFound reaches the caller unchanged.
  EXPECT_EQ(failureOf<PanelRunRequest>(Dictionary{{"payload", Dictionary{{"isOrganize", true}}}}).kind(),
            DecodingError::Kind::keyNotFound)
      << "a payload that fails fails the request";
}

TEST(PanelProgressFrameTest, HelperReportRoundTripsToTheSameProgress) {
  // Index 1 lies inside the three known phases, so neither the filtering nor the clamping in
  // toImportProgress alters anything and exact equality can be expected.
  const ImportProgress progress{{ImportPhase::connecting, ImportPhase::importingTracks, ImportPhase::routing},
                                1, "Importing Kick", 3, 12};
  const PanelProgressFrame frame = PanelProgressFrame::from(progress);
  // Phases travel as text, not as enum numbers, so changing one of these spellings changes what
  // the other side has to recognise.
  EXPECT_EQ(frame.phases, (std::vector<std::string>{"connecting", "importingTracks", "routing"}));
  EXPECT_EQ(throughBytes(frame), frame);
  EXPECT_EQ(throughBytes(frame).toImportProgress(), progress);
}

// toImportProgress first drops phase names it does not know, then limits the index to 0 up to the
// last kept phase. For connecting, tuningGuitars, routing with index 2, two phases remain, so 2
// becomes 1. The index is not shifted for dropped names: index 1 pointed at tuningGuitars as sent
// and points at routing afterwards.
TEST(PanelProgressFrameTest, PanelDropsUnknownPhasesAndClampsTheIndexToTheKeptOnes) {
  struct Case {
    std::vector<std::string> phases;
    std::int64_t phaseIndex;
    std::vector<ImportPhase> keptPhases;
    std::int64_t expectedIndex;
  };
  const std::vector<std::string> withUnknown{"connecting", "tuningGuitars", "routing"};
  const std::vector<ImportPhase> kept{ImportPhase::connecting, ImportPhase::routing};
  const Case cases[] = {
      {withUnknown, 2, kept, 1},  // compared with the kept list, not the list as sent
      {withUnknown, -3, kept, 0},
      {withUnknown, 1, kept, 1},
      {{}, 0, {}, 0},
      {{}, 7, {}, 0},
      {{"Connecting", " routing"}, 1, {}, 0},  // names are exact: case and spaces count
      {{"routing", "routing"}, 5, {ImportPhase::routing, ImportPhase::routing}, 1},
  };
  for (const Case& c : cases) {
    // The odd unit counts, -4 done of 1,000,000, would come back changed if the conversion clamped
    // them as it does the index.
    const PanelProgressFrame frame{c.phases, c.phaseIndex, "detail", -4, 1'000'000};
    const ImportProgress progress = frame.toImportProgress();
    EXPECT_EQ(progress.phases, c.keptPhases) << "index " << c.phaseIndex;
    EXPECT_EQ(progress.phaseIndex, c.expectedIndex) << "index " << c.phaseIndex;
    EXPECT_EQ(progress.detail, "detail");
    EXPECT_EQ(progress.unitsDone, -4) << "units are copied unchecked";
    EXPECT_EQ(progress.unitsTotal, 1'000'000);
  }
}

// The kit's counts are derived from the plan: completed is phaseIndex raised to at least 0, total
// is the number of phases raised to at least 1. The lower limit on total keeps an empty plan from
// reporting a total of zero.
TEST(PanelProgressFrameTest, KitCountsAreTheIndexOfThePlanWithAnEmptyPlanAsOneStep) {
  EXPECT_EQ(PanelProgressFrame::from(ImportProgress{}).progressCompleted(), 0u);
  EXPECT_EQ(PanelProgressFrame::from(ImportProgress{}).progressTotal(), 1u);

  // The counts are compared as unsigned numbers, where an index of -2 cannot be represented, so it
  // has to be raised to 0 before it is reported. Only the derived count changes, not the stored
  // field.
  const PanelProgressFrame negative{{"connecting", "routing"}, -2, "", 0, 0};
  EXPECT_EQ(negative.progressCompleted(), 0u);
  EXPECT_EQ(negative.progressTotal(), 2u);
  EXPECT_EQ(throughBytes(negative).phaseIndex, -2) << "the frame itself keeps the value it was given";

  // Index 2 is the last of three steps and yields 2 of 3: the step still running is not counted as
  // completed.
  const PanelProgressFrame midway{{"connecting", "routing", "strippingSilence"}, 2, "", 0, 0};
  EXPECT_EQ(midway.progressCompleted(), 2u);
  EXPECT_EQ(midway.progressTotal(), 3u);
}

// The frame is encoded into the detail bytes of the kit's progress body, and that body is encoded
// again. Reading it back therefore takes two decodings, and either of them can fail.
TEST(PanelProgressFrameTest, TravelsInsideTheKitProgressBody) {
  using varda::panelkit::PanelCodec;
  using varda::panelkit::PanelProgress;
  const PanelProgressFrame frame{{"connecting", "routing"}, 1, "Routing Kick", 2, 5};
  const PanelProgress wrapped = frame.panelProgress();
  EXPECT_EQ(wrapped.completed, 1u);
  EXPECT_EQ(wrapped.total, 2u);
  EXPECT_EQ(PanelProgressFrame::fromProgressPayload(PanelCodec::encode(wrapped)), frame);

  const PanelProgress emptyPlan = PanelProgressFrame{}.panelProgress();
  EXPECT_EQ(emptyPlan.completed, 0u);
  EXPECT_EQ(emptyPlan.total, 1u) << "an empty plan reports 0 of 1";

  // Reports the panel drops: empty detail (the helper could not encode), detail that is not a
  // frame, and a payload that is no progress body.
  EXPECT_EQ(PanelProgressFrame::fromProgressPayload(PanelCodec::encode(PanelProgress{0, 1, {}})), std::nullopt);
  // The outer body is valid here, so it is the inner decoding that fails, on a phaseIndex given as
  // text.
  EXPECT_EQ(PanelProgressFrame::fromProgressPayload(
                PanelCodec::encode(PanelProgress{0, 1, PanelCodec::encode(Dictionary{{"phaseIndex", "x"}})})),
            std::nullopt);
  EXPECT_EQ(PanelProgressFrame::fromProgressPayload(platform::Data{1, 2, 3}), std::nullopt);
}

// Decoding a frame directly throws on bad input. fromProgressPayload, used in the test above,
// answers nullopt for an empty detail instead, so the two entry points must not be swapped without
// changing how the caller handles failure.
TEST(PanelProgressFrameTest, MissingKeysTakeTheirDefaultsAndWrongKindsFail) {
  EXPECT_EQ(fromRecord<PanelProgressFrame>(Dictionary{}), PanelProgressFrame{});
  EXPECT_EQ(fromRecord<PanelProgressFrame>(Dictionary{{"detail", "Routing"}, {"future", true}}),
            (PanelProgressFrame{{}, 0, "Routing", 0, 0}))
      << "unknown keys are ignored";

  EXPECT_EQ(failureOf<PanelProgressFrame>(Dictionary{{"phaseIndex", "2"}}).kind(), DecodingError::Kind::typeMismatch);
  // One element of the wrong kind fails the whole list. That differs from an unknown phase name,
  // which is valid text, decodes normally and is dropped only later in toImportProgress.
  EXPECT_EQ(failureOf<PanelProgressFrame>(Dictionary{{"phases", Array{Value("routing"), Value(std::int64_t{1})}}})
                .kind(),
            DecodingError::Kind::typeMismatch);
  EXPECT_THROW(fromBytes<PanelProgressFrame>(platform::BinaryPropertyList::encode(Value(Array{}))), DecodingError)
      << "a body that is not a record fails";
  EXPECT_THROW(fromBytes<PanelProgressFrame>(platform::Data{}), DecodingError)
      << "empty detail bytes (the helper failed to encode) do not decode, so the panel drops the report";
}

// Gives each list at least one entry and uses three different counts (12, 10 and 8), so that a
// lost list or two swapped counts make the comparison fail. The designated initializers have to
// follow the order in which AutomationOutcome declares its members.
AutomationOutcome fullOutcome() {
  return AutomationOutcome{.requested = 12,
                           .applied = 10,
                           .skipped = {"Click"},
                           .routingFailures = {"Bus 9-10"},
                           .routedTrackCount = 8,
                           .failedRouteAssignments = {{"Bass DI", "Bus 9-10"}, {"Synth", "Bus 9-10"}},
                           .warnings = {"Tempo map ignored"},
                           .notApplied = {"Track height"},
                           .deletionFailures = {"Old Kick"},
                           .trackNames = {"Kick", "Bass DI", "Snare 1"}};
}

TEST(PanelOutcomeFrameTest, EveryOutcomeFieldTravelsIncludingRoutingResultsAndSettingsNotApplied) {
  const AutomationOutcome outcome = fullOutcome();
  const PanelOutcomeFrame received = throughBytes(PanelOutcomeFrame::from(outcome));
  EXPECT_EQ(received.toAutomationOutcome(), outcome);
  EXPECT_EQ(received.toAutomationOutcome().successMessage(), outcome.successMessage())
      << "the panel's summary counts routed and not-routed tracks as the helper's does";
}

TEST(PanelOutcomeFrameTest, WritesEveryKeyEvenWhenEmpty) {
  // A default frame still writes its ten keys in this order; empty lists and zero counts are not
  // left out.
  EXPECT_EQ(keysOf(PanelOutcomeFrame{}),
            (std::vector<std::string>{"requested", "applied", "skipped", "routingFailures", "routedTrackCount",
                                      "failedRouteAssignments", "warnings", "notApplied", "deletionFailures",
                                      "trackNames"}));
  const Value encoded = PanelOutcomeFrame::from(fullOutcome()).encode();
  const Value* assignments = encoded.dictionaryIf()->find("failedRouteAssignments");
  // A null pointer has to end the test here, because the next check dereferences it.
  ASSERT_NE(assignments, nullptr);
  EXPECT_EQ(*assignments, Value(Array{Value(Dictionary{{"track", "Bass DI"}, {"route", "Bus 9-10"}}),
                                      Value(Dictionary{{"track", "Synth"}, {"route", "Bus 9-10"}})}));
}

TEST(PanelOutcomeFrameTest, MissingKeysTakeTheirDefaults) {
  EXPECT_EQ(fromRecord<PanelOutcomeFrame>(Dictionary{}), PanelOutcomeFrame{});

  // A helper that sends only the six original keys.
  const PanelOutcomeFrame older = fromRecord<PanelOutcomeFrame>(
      Dictionary{{"requested", std::int64_t{3}}, {"applied", std::int64_t{3}}, {"routingFailures", Array{}},
                 {"warnings", Array{}}, {"deletionFailures", Array{}}});
  const AutomationOutcome outcome = older.toAutomationOutcome();
  EXPECT_EQ(outcome.requested, 3);
  EXPECT_TRUE(outcome.skipped.empty());
  EXPECT_EQ(outcome.routedTrackCount, 0);
  EXPECT_TRUE(outcome.failedRouteAssignments.empty());
  EXPECT_TRUE(outcome.notApplied.empty());
  EXPECT_TRUE(outcome.trackNames.empty());

  // A missing key inside a nested assignment also takes its default: the record holding only a
  // track reads as Kick with an empty route.
  const PanelOutcomeFrame partialAssignment =
      fromRecord<PanelOutcomeFrame>(Dictionary{{"failedRouteAssignments", Array{Value(Dictionary{{"track", "Kick"}})}}});
  EXPECT_EQ(partialAssignment.failedRouteAssignments, (std::vector<RouteAssignment>{{"Kick", ""}}));
}

TEST(PanelOutcomeFrameTest, AValueOfTheWrongKindFailsTheWholeBody) {
  // Missing keys take defaults, so each one-key record can fail only because of the value it
  // holds. 1.5 is not truncated to a count, a lone text is not taken as a one-item list, and a
  // wrong kind inside a nested assignment fails the outer body too.
  const Dictionary wrong[] = {
      Dictionary{{"requested", "12"}},
      Dictionary{{"skipped", "Click"}},
      Dictionary{{"routedTrackCount", 1.5}},
      Dictionary{{"failedRouteAssignments", Array{Value("Kick")}}},
      Dictionary{{"failedRouteAssignments", Array{Value(Dictionary{{"route", std::int64_t{2}}})}}},
      Dictionary{{"notApplied", Dictionary{}}},
  };
  for (const Dictionary& record : wrong) EXPECT_THROW(fromRecord<PanelOutcomeFrame>(record), DecodingError);
}

}  // namespace
}  // namespace orvin2
