/*
 * Covers the coding and equality of AudioInfo and of the smaller Candidate record. Values go to
 * JSON or property lists and back and are matched against golden documents, while broken documents
 * must fail with a given kind or path. Both types insist on their required keys and on the right
 * kind of value, but accept numbers out of range, such as a negative duration or a confidence of
 * 1.5.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Orvin2Shared/Models/Classification/AudioInfo.h"
#include "Orvin2Shared/Models/Classification/Candidate.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

// Doubles as input and expected output, so its key order must match the order in which the encoder
// writes.
constexpr const char* kWithoutBitDepth = R"({"durationSeconds":12.5,"sampleRate":48000,"channelCount":2,"fileFormat":"WAVE"})";

TEST(AudioInfoTest, AnUnknownBitDepthIsLeftOutAndNullMeansMissing) {
  const AudioInfo info = fromJson<AudioInfo>(kWithoutBitDepth);
  EXPECT_EQ(info, (AudioInfo{12.5, 48000, 2, std::nullopt, "WAVE"}));
  EXPECT_EQ(jsonOf(info), kWithoutBitDepth);
  // A null bitDepth counts as unknown, and the extra key x is ignored.
  EXPECT_EQ(fromJson<AudioInfo>(R"({"durationSeconds":12.5,"sampleRate":48000,"channelCount":2,"bitDepth":null,"fileFormat":"WAVE","x":1})"),
            info);
}

TEST(AudioInfoTest, GoldenDocumentAndRoundTrips) {
  // 183.04 has no exact binary form, so the round trip also needs the number's text to lead back
  // to the same double.
  const AudioInfo info{183.04, 96000, 1, 24, "AIFF"};
  const std::string golden = fixture("Classification/AudioInfo.json");
  EXPECT_EQ(jsonOf(info), golden);
  EXPECT_EQ(fromJson<AudioInfo>(golden), info);
  EXPECT_EQ(throughPropertyList(info), info);
  const AudioInfo odd{-1, 0, 0, std::nullopt, ""};  // nothing is range-checked
  EXPECT_EQ(throughJson(odd), odd);
  EXPECT_EQ(throughPropertyList(odd), odd);
}

// The kinds differ by cause: a text where a number belongs is a typeMismatch, while 2.5 channels
// is a number that does not fit an integer and so dataCorrupted. bitDepth may be absent or null,
// but a present value of the wrong type still fails. A missing key has an empty path because it is
// reported at the enclosing object.
TEST(AudioInfoTest, RequiredKeysAndKindsAreChecked) {
  const struct {
    const char* json;
    DecodingError::Kind kind;
    const char* path;
  } cases[] = {
      {R"({"durationSeconds":12.5,"sampleRate":48000,"channelCount":2})", DecodingError::Kind::keyNotFound, ""},
      {R"({"sampleRate":48000,"channelCount":2,"fileFormat":"WAVE"})", DecodingError::Kind::keyNotFound, ""},
      {R"({"durationSeconds":null,"sampleRate":48000,"channelCount":2,"fileFormat":"WAVE"})",
       DecodingError::Kind::valueNotFound, "durationSeconds"},
      {R"({"durationSeconds":12.5,"sampleRate":"48000","channelCount":2,"fileFormat":"WAVE"})",
       DecodingError::Kind::typeMismatch, "sampleRate"},
      {R"({"durationSeconds":12.5,"sampleRate":48000,"channelCount":2.5,"fileFormat":"WAVE"})",
       DecodingError::Kind::dataCorrupted, "channelCount"},
      {R"({"durationSeconds":12.5,"sampleRate":48000,"channelCount":2,"bitDepth":"24","fileFormat":"WAVE"})",
       DecodingError::Kind::typeMismatch, "bitDepth"},
      {R"({"durationSeconds":12.5,"sampleRate":48000,"channelCount":2,"fileFormat":7})", DecodingError::Kind::typeMismatch,
       "fileFormat"},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<AudioInfo>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
}

TEST(AudioInfoTest, EqualityComparesEveryFieldAndNaNEqualsNothing) {
  const AudioInfo base{10, 44100, 2, 24, "WAVE"};
  AudioInfo unknownDepth = base;
  unknownDepth.bitDepth.reset();
  EXPECT_NE(base, unknownDepth);
  AudioInfo otherFormat = base;
  otherFormat.fileFormat = "AIFF";
  EXPECT_NE(base, otherFormat);
  EXPECT_EQ(unknownDepth, (AudioInfo{10, 44100, 2, std::nullopt, "WAVE"}));
  AudioInfo notANumber = base;
  notANumber.durationSeconds = std::numeric_limits<double>::quiet_NaN();
  // NaN is unequal to itself, so a record holding one differs even from itself. Code that looks
  // for such a record by equality will not find it.
  EXPECT_NE(notANumber, notANumber);
}

TEST(CandidateTest, BothKeysAreRequired) {
  const Candidate drums = fromJson<Candidate>(R"({"label":"Drums","confidence":1})");
  EXPECT_EQ(drums, (Candidate{"Drums", 1.0}));
  EXPECT_EQ(failureOf<Candidate>(R"({"label":"Drums"})").kind(), DecodingError::Kind::keyNotFound);
  EXPECT_EQ(failureOf<Candidate>(R"({"confidence":0.5})").kind(), DecodingError::Kind::keyNotFound);
  EXPECT_EQ(pathOf(failureOf<Candidate>(R"({"label":"Drums","confidence":"high"})")), "confidence");
  EXPECT_EQ(fromJson<Candidate>(R"({"label":"class_3","confidence":1.5})"), (Candidate{"class_3", 1.5}));  // no range check
}

TEST(CandidateTest, GoldenDocumentAndRoundTrips) {
  // 0.8125 is 13/16, exact in binary, so the golden text needs no rounding.
  const Candidate candidate{"Electric Guitar", 0.8125};
  EXPECT_EQ(jsonOf(candidate), fixture("Classification/Candidate.json"));
  EXPECT_EQ(throughJson(candidate), candidate);
  EXPECT_EQ(throughPropertyList(candidate), candidate);
  EXPECT_NE(candidate, (Candidate{"Electric Guitar", 0.8}));
}

}  // namespace
}  // namespace orvin2
