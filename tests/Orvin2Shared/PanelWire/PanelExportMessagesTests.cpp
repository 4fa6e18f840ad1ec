/*
 * Checks the bodies that carry an export between the panel and its helper: the job going out, the
 * progress counts, single bounce results and the final outcome coming back. Most tests build a
 * frame, send it through bytes and compare the frame, or the value rebuilt from it, with the
 * start. Others decode small handmade dictionaries to pin which keys may be missing and which
 * error a wrong kind gives. Bounce identifiers do not travel, so outcomes are compared only after
 * withIdsOf has copied them across.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Orvin2Shared/PanelWire/PanelExportOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelExportProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelExportRequest.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "tests/Orvin2Shared/PanelWire/BodyCodingSupport.h"

namespace orvin2 {
namespace {

using platform::Array;
using platform::DecodingError;
using platform::Dictionary;
using platform::Value;
using namespace panelwiretests;

// Uses fixed values only, so that separate calls compare equal; the request test relies on this
// when it encodes one payload and expects another.
ExportJobPayload exportPayload() {
  ExportJobPayload payload;
  payload.sessionName = "Mix 1";
  payload.sessionPath = "/Users/ana/Mix 1.ptx";
  payload.exportData.baseFileName = "Song";
  payload.exportData.sampleRate = 48000;
  return payload;
}

TEST(PanelExportRequestTest, RoundTripsAndDefaultsItsTitles) {
  const PanelExportRequest request{exportPayload(), "Export Mix 1", "2 prints"};
  EXPECT_EQ(throughBytes(request), request);
  EXPECT_EQ(keysOf(PanelExportRequest{exportPayload(), "", ""}),
            (std::vector<std::string>{"payload", "title", "subtitle"}));

  // The titles may be missing and then read as empty text, but the payload may not: without it
  // decoding reports keyNotFound, and text in its place reports typeMismatch. An export request
  // therefore never decodes without a job.
  EXPECT_EQ(fromRecord<PanelExportRequest>(Dictionary{{"payload", platform::encodeValue(exportPayload())}}),
            (PanelExportRequest{exportPayload(), "", ""}));
  EXPECT_EQ(failureOf<PanelExportRequest>(Dictionary{{"title", "Export"}}).kind(), DecodingError::Kind::keyNotFound);
  EXPECT_EQ(failureOf<PanelExportRequest>(Dictionary{{"payload", "Mix 1"}}).kind(), DecodingError::Kind::typeMismatch);
}

TEST(PanelExportProgressFrameTest, RoundTripsTheSixValues) {
  // All six values differ, so two fields swapped in either conversion would break the equality.
  const ExportProgress progress{8, 3, "Drums", "WAV 48k", 1, 4};
  const PanelExportProgressFrame frame = PanelExportProgressFrame::from(progress);
  EXPECT_EQ(throughBytes(frame).toExportProgress(), progress);
  EXPECT_EQ(keysOf(PanelExportProgressFrame{}),
            (std::vector<std::string>{"totalBounces", "completedBounces", "currentPrintName", "currentFormat",
                                      "printIndex", "printCount"}));
}

TEST(PanelExportProgressFrameTest, KitCountsAreClampedWhileTheFrameKeepsItsValues) {
  struct Case {
    std::int64_t total;
    std::int64_t completed;
    std::uint64_t kitTotal;
    std::uint64_t kitCompleted;
  };
  // The total is raised to at least 1 and the completed count to at least 0, so {-5, -2} gives 1
  // and 0. The last row shows that completed is not capped by the total: 9 of 1 stays 9.
  const Case cases[] = {{0, 0, 1, 0}, {-5, -2, 1, 0}, {8, 3, 8, 3}, {1, 9, 1, 9}};
  for (const Case& c : cases) {
    const PanelExportProgressFrame frame{c.total, c.completed, "", "", 0, 0};
    EXPECT_EQ(frame.progressTotal(), c.kitTotal) << c.total;
    EXPECT_EQ(frame.progressCompleted(), c.kitCompleted) << c.completed;
    // Clamping happens only in the two accessors. The fields keep the raw numbers, so the receiver
    // still sees -5 and -2.
    const PanelExportProgressFrame received = throughBytes(frame);
    EXPECT_EQ(received.totalBounces, c.total);
    EXPECT_EQ(received.completedBounces, c.completed);
  }
}

TEST(PanelExportProgressFrameTest, TravelsInsideTheKitProgressBodyWithClampedCounts) {
  using varda::panelkit::PanelCodec;
  using varda::panelkit::PanelProgress;
  // Both counts lie outside the clamped range, so the outer body and the embedded frame must
  // disagree: 1 and 0 outside, 0 and -1 inside.
  const PanelExportProgressFrame frame{0, -1, "Drums", "WAV 48k", 0, 2};
  const PanelProgress wrapped = frame.panelProgress();
  EXPECT_EQ(wrapped.total, 1u);
  EXPECT_EQ(wrapped.completed, 0u);
  // Equality with the original shows that the frame is read from the detail bytes; rebuilding it
  // from the outer counts would give 1 and 0, without any names.
  EXPECT_EQ(PanelExportProgressFrame::fromProgressPayload(PanelCodec::encode(wrapped)), frame)
      << "the embedded frame keeps 0 and the negative count";
  // Counts alone are not enough for an update. Empty detail yields nullopt here, while decoding
  // empty bytes directly as a frame throws, as the next test shows.
  EXPECT_EQ(PanelExportProgressFrame::fromProgressPayload(PanelCodec::encode(PanelProgress{1, 2, {}})),
            std::nullopt)
      << "empty detail gives no update";
}

TEST(PanelExportProgressFrameTest, MissingKeysTakeTheirDefaultsAndWrongKindsFail) {
  EXPECT_EQ(fromRecord<PanelExportProgressFrame>(Dictionary{}), PanelExportProgressFrame{});
  // One present key is kept while the other five fall back to their defaults.
  EXPECT_EQ(fromRecord<PanelExportProgressFrame>(Dictionary{{"currentFormat", "MP3"}}).currentFormat, "MP3");
  EXPECT_EQ(failureOf<PanelExportProgressFrame>(Dictionary{{"printCount", "4"}}).kind(),
            DecodingError::Kind::typeMismatch);
  EXPECT_THROW(fromBytes<PanelExportProgressFrame>(platform::Data{}), DecodingError)
      << "empty detail bytes give no progress update";
}

TEST(PanelBounceResultFrameTest, AnAbsentErrorIsLeftOutAndAnEmptyErrorIsStillAnError) {
  const PanelBounceResultFrame succeeded{"Drums", "WAV 48k", "Song_Drums.wav", std::nullopt};
  EXPECT_EQ(keysOf(succeeded), (std::vector<std::string>{"printName", "formatLabel", "fileName"}));
  EXPECT_FALSE(throughBytes(succeeded).error.has_value());

  // The presence of the error decides failure, not its text. An empty string is written under its
  // key and still makes failed() true, so a bounce that failed without a message is not taken for
  // a success.
  const PanelBounceResultFrame failedSilently{"Drums", "WAV 48k", "", std::string()};
  EXPECT_EQ(keysOf(failedSilently).back(), "error");
  // The frame has no identifier of its own, so the caller has to supply one for the rebuilt
  // result.
  const auto result = throughBytes(failedSilently).toBounceResult(platform::Uuid::random());
  ASSERT_TRUE(result.error.has_value());
  EXPECT_TRUE(result.failed());

  EXPECT_EQ(fromRecord<PanelBounceResultFrame>(Dictionary{}), PanelBounceResultFrame{});
  EXPECT_EQ(failureOf<PanelBounceResultFrame>(Dictionary{{"error", false}}).kind(), DecodingError::Kind::typeMismatch);
}

// Pairs one finished bounce with one failed one and fills each list. The identifiers are random on
// each call, so a test that compares them must hold on to one outcome instead of calling this
// twice.
ExportOutcome sampleOutcome() {
  ExportOutcome outcome;
  outcome.requestedBounces = 3;
  outcome.results = {{platform::Uuid::random(), "Drums", "WAV 48k", "Song_Drums.wav", std::nullopt},
                     {platform::Uuid::random(), "Vocals", "MP3", "Song_Vocals.mp3", "disk full"}};
  outcome.skippedPrints = {"Bass"};
  outcome.warnings = {"Marker missing"};
  outcome.outputDirectory = platform::FileUrl("/Users/ana/Bounced Files/");
  return outcome;
}

// The outcome with the panel's identifiers replaced by those the helper had, for comparison.
ExportOutcome withIdsOf(ExportOutcome outcome, const ExportOutcome& source) {
  // Stops at the shorter list, so a differing number of results is left in place for the caller's
  // equality check to report.
  for (std::size_t i = 0; i < outcome.results.size() && i < source.results.size(); ++i) {
    outcome.results[i].id = source.results[i].id;
  }
  return outcome;
}

TEST(PanelExportOutcomeFrameTest, RoundTripsEverythingButTheIdentifiers) {
  const ExportOutcome outcome = sampleOutcome();
  const PanelExportOutcomeFrame frame = PanelExportOutcomeFrame::from(outcome);
  EXPECT_EQ(frame.outputDirectory, "/Users/ana/Bounced Files/") << "the folder travels as its plain path";
  const PanelExportOutcomeFrame received = throughBytes(frame);
  EXPECT_EQ(received, frame);

  // Converts one received frame twice, to tell what comes from the wire from what is made during
  // conversion. The identifiers belong to the second kind, so a caller that needs stable ones must
  // keep a converted outcome.
  const ExportOutcome first = received.toExportOutcome();
  const ExportOutcome second = received.toExportOutcome();
  ASSERT_EQ(first.results.size(), 2u);
  EXPECT_EQ(withIdsOf(first, outcome), outcome);
  EXPECT_NE(first.results[0].id, second.results[0].id) << "each conversion makes new identifiers";
  EXPECT_NE(first.results[0].id, first.results[1].id);
  EXPECT_EQ(withIdsOf(second, first), first) << "the rest of two conversions is equal";
}

TEST(PanelExportOutcomeFrameTest, NoOutputFolderTravelsAsTheEmptyText) {
  ExportOutcome outcome = sampleOutcome();
  // An absent folder is written as "" and read back as absent, so the key is there either way.
  // This differs from the error of a bounce result, whose key is left out when there is none.
  outcome.outputDirectory.reset();
  const PanelExportOutcomeFrame frame = throughBytes(PanelExportOutcomeFrame::from(outcome));
  EXPECT_EQ(frame.outputDirectory, "");
  EXPECT_EQ(keysOf(frame).back(), "outputDirectory") << "written even when empty";
  EXPECT_FALSE(frame.toExportOutcome().outputDirectory.has_value());
}

TEST(PanelExportOutcomeFrameTest, MissingKeysTakeTheirDefaultsAndWrongKindsFail) {
  const PanelExportOutcomeFrame empty = fromRecord<PanelExportOutcomeFrame>(Dictionary{});
  EXPECT_EQ(empty, PanelExportOutcomeFrame{});
  // The default frame also converts to a default outcome, so its empty folder text does not turn
  // into a URL.
  EXPECT_EQ(empty.toExportOutcome(), ExportOutcome{});

  // Covers a wrong kind at the top level, in a list's element and inside a nested result. One bad
  // entry fails the whole outcome; it is not skipped.
  const Dictionary wrong[] = {
      Dictionary{{"requestedBounces", "3"}},
      Dictionary{{"results", Dictionary{}}},
      Dictionary{{"results", Array{Value(Dictionary{{"fileName", std::int64_t{1}}})}}},
      Dictionary{{"warnings", Array{Value(true)}}},
      Dictionary{{"outputDirectory", Array{}}},
  };
  for (const Dictionary& record : wrong) EXPECT_THROW(fromRecord<PanelExportOutcomeFrame>(record), DecodingError);
}

}  // namespace
}  // namespace orvin2
