/*
 * Covers three small import records, each checked for missing or mistyped keys, golden text and
 * round trips. The stereo track pair and the strip-silence settings fill gaps with defaults,
 * whereas the meter requires both of its keys. The pair and the meter are also used in hash sets,
 * so their equality and hashing are tested together.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "Orvin2Shared/Models/Import/SessionMeter.h"
#include "Orvin2Shared/Models/Import/StereoTrackPair.h"
#include "Orvin2Shared/Models/Import/StripSilenceParams.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

// ---- StereoTrackPair ----

TEST(StereoTrackPairTest, MissingKeysTakeDefaultsAndAllFourAreWrittenBack) {
  const StereoTrackPair empty = fromJson<StereoTrackPair>("{}");
  EXPECT_EQ(empty, (StereoTrackPair{"", "", "", true})) << "a pair read without hasClips holds clips";
  EXPECT_EQ(jsonOf(empty), R"({"base":"","left":"","right":"","hasClips":true})");
  // Null is treated like a missing key, so hasClips becomes true here rather than false.
  EXPECT_EQ(fromJson<StereoTrackPair>(R"({"base":null,"hasClips":null})"), empty);
}

TEST(StereoTrackPairTest, GoldenDocumentReadsAndWritesBackUnchanged) {
  const std::string golden = fixture("Import/StereoTrackPair.json");
  const StereoTrackPair pair = fromJson<StereoTrackPair>(golden);
  // The fixture holds false for hasClips, the opposite of the default, so a reader that ignored
  // the key would be caught.
  EXPECT_EQ(pair, (StereoTrackPair{"Overheads", "Overheads.L", "Overheads.R", false}));
  EXPECT_EQ(jsonOf(pair), golden);
  EXPECT_EQ(throughPropertyList(pair), pair);
}

// Null is tolerated but conversion is not: neither the text "false" nor the number 0 is taken for
// a boolean.
TEST(StereoTrackPairTest, ValuesOfTheWrongKindFailTheRead) {
  const struct {
    const char* json;
    const char* path;
  } cases[] = {
      {R"({"base":1})", "base"},
      {R"({"right":true})", "right"},
      {R"({"hasClips":"false"})", "hasClips"},
      {R"({"hasClips":0})", "hasClips"},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<StereoTrackPair>(c.json);
    EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
  EXPECT_EQ(failureOf<StereoTrackPair>("[]").kind(), DecodingError::Kind::typeMismatch);
}

TEST(StereoTrackPairTest, EqualityAndHashingCoverAllFourFields) {
  const StereoTrackPair pair{"Gtr", "Gtr L", "Gtr R", true};
  const StereoTrackPair swapped{"Gtr", "Gtr R", "Gtr L", true};
  StereoTrackPair noClips = pair;
  noClips.hasClips = false;
  EXPECT_NE(pair, swapped);
  EXPECT_NE(pair, noClips);
  // Four pairs go in and three remain: the copy merges with the first, while swapped sides and a
  // different hasClips each count as a separate pair.
  const std::unordered_set<StereoTrackPair> set{pair, StereoTrackPair{pair}, swapped, noClips};
  EXPECT_EQ(set.size(), 3u);
  // Equal pairs must hash alike, or the set could keep duplicates and miss lookups.
  EXPECT_EQ(std::hash<StereoTrackPair>{}(pair), std::hash<StereoTrackPair>{}(StereoTrackPair{"Gtr", "Gtr L", "Gtr R", true}));
}

// ---- StripSilenceParams ----

TEST(StripSilenceParamsTest, MissingKeysTakeTheStandardSettings) {
  // A key that is missing or null takes its own default: -50 for the threshold, 0.1 seconds for
  // the duration and 0 for either pad. The other keys keep what was stored.
  const struct {
    const char* json;
    StripSilenceParams expected;
  } cases[] = {
      {"{}", {-50.0f, 0.1, 0, 0}},
      {R"({"thresholdDBFS":-40})", {-40.0f, 0.1, 0, 0}},
      {R"({"minDurationSeconds":null,"endPadMs":12.5})", {-50.0f, 0.1, 0, 12.5}},
      {R"({"thresholdDBFS":5,"minDurationSeconds":-1,"startPadMs":1e6})", {5.0f, -1, 1e6, 0}},  // no limits
  };
  for (const auto& c : cases) EXPECT_EQ(fromJson<StripSilenceParams>(c.json), c.expected) << c.json;
  EXPECT_EQ(StripSilenceParams{}, (StripSilenceParams{-50.0f, 0.1, 0, 0}));
}

TEST(StripSilenceParamsTest, GoldenDocumentAndRoundTrips) {
  const StripSilenceParams params{-37.5f, 0.25, 5, 20};
  EXPECT_EQ(jsonOf(params), fixture("Import/StripSilenceParams.json"));
  EXPECT_EQ(jsonOf(StripSilenceParams{}), R"({"thresholdDBFS":-50,"minDurationSeconds":0.1,"startPadMs":0,"endPadMs":0})");
  // The threshold is a 32-bit float: one that has no short decimal still comes back as the same float.
  const StripSilenceParams odd{-41.3f, 0.3, 0.1, 1.0 / 3};
  EXPECT_EQ(throughJson(odd), odd);
  EXPECT_EQ(throughPropertyList(odd), odd);
  // The first 22 characters end right after -41.3. Had the float been widened to a double before
  // printing, the text would run -41.2999 and so on, and this prefix would not match.
  EXPECT_EQ(jsonOf(odd).substr(0, 22), R"({"thresholdDBFS":-41.3)");
}

// Numeric text is not parsed and a boolean does not count as 0 or 1.
TEST(StripSilenceParamsTest, ANonNumberFailsTheRead) {
  for (const char* json : {R"({"thresholdDBFS":"-40"})", R"({"startPadMs":true})", R"({"endPadMs":[]})"}) {
    EXPECT_EQ(failureOf<StripSilenceParams>(json).kind(), DecodingError::Kind::typeMismatch) << json;
  }
  EXPECT_EQ(pathOf(failureOf<StripSilenceParams>(R"({"thresholdDBFS":"-40"})")), "thresholdDBFS");
}

// ---- SessionMeter ----

TEST(SessionMeterTest, TextIsBeatsSlashNoteValue) {
  // The two numbers are joined as they are, with no reduction or range check, so 6/8 stays 6/8 and
  // zero or negative values are printed too.
  const struct {
    SessionMeter meter;
    const char* text;
  } cases[] = {{{4, 4}, "4/4"}, {{6, 8}, "6/8"}, {{12, 16}, "12/16"}, {{0, 0}, "0/0"}, {{-3, 4}, "-3/4"}};
  for (const auto& c : cases) EXPECT_EQ(c.meter.text(), c.text);
}

TEST(SessionMeterTest, BothKeysAreRequiredUnderTheirStoredSpelling) {
  // The stored key is note_value with an underscore; the camel-case spelling counts as an absent
  // key.
  EXPECT_EQ(fromJson<SessionMeter>(R"({"beats":6,"note_value":8})"), (SessionMeter{6, 8}));
  const DecodingError camel = failureOf<SessionMeter>(R"({"beats":6,"noteValue":8})");
  EXPECT_EQ(camel.kind(), DecodingError::Kind::keyNotFound);
  EXPECT_EQ(camel.debugDescription(), R"(No value associated with key "note_value".)");
  EXPECT_EQ(failureOf<SessionMeter>(R"({"note_value":8})").kind(), DecodingError::Kind::keyNotFound);
  // Unlike the two records above, a null here is an error, and it is told apart from an absent
  // key. A fractional 6.5 is corrupt data rather than being rounded.
  EXPECT_EQ(failureOf<SessionMeter>(R"({"beats":null,"note_value":8})").kind(), DecodingError::Kind::valueNotFound);
  EXPECT_EQ(failureOf<SessionMeter>(R"({"beats":6.5,"note_value":8})").kind(), DecodingError::Kind::dataCorrupted);
}

TEST(SessionMeterTest, GoldenDocumentRoundTripsAndHashes) {
  const SessionMeter meter{7, 8};
  EXPECT_EQ(jsonOf(meter), fixture("Import/SessionMeter.json"));
  EXPECT_EQ(throughJson(meter), meter);
  EXPECT_EQ(throughPropertyList(meter), meter);
  // The repeated 6/8 merges, while 8/6 stays apart because the two numbers are not
  // interchangeable.
  const std::unordered_set<SessionMeter> set{{6, 8}, {6, 8}, {8, 6}};
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace orvin2
