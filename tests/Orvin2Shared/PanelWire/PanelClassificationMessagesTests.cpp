// Classification bodies: keys and defaults through real binary property list bytes, the verdict's
// conversions in both directions and the panel's reading of a reply.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Orvin2Shared/PanelWire/PanelClassifyReply.h"
#include "Orvin2Shared/PanelWire/PanelClassifyRequest.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "tests/Orvin2Shared/PanelWire/BodyCodingSupport.h"

namespace orvin2 {
namespace {

using platform::Value;
using namespace panelwiretests;

// Reads a reply as the panel would and hands back the text of the PanelClassifyFailure it throws.
// A reply that yields a verdict records a test failure and returns an empty string, so the
// caller's comparison with a real message fails too. Other exception types are not caught here and
// end the test.
std::string classifyFailureOf(const PanelClassifyReply& reply) {
  try {
    (void)reply.toClassification();
  } catch (const PanelClassifyFailure& failure) {
    return failure.what();
  }
  ADD_FAILURE() << "the reply was read as a verdict";
  return {};
}

// Fills every field that the tests below follow, including a fileName, so that its loss on the
// wire can be seen. The confidences are exact binary fractions (0.8125 is 13/16), so comparing
// them with == involves no rounding.
AudioClassification verdict() {
  AudioClassification classification;
  classification.label = "Snare";
  classification.confidence = 0.8125;
  classification.candidates = {{"Snare", 0.8125}, {"Clap", 0.125}, {"class_7", 0.0625}};
  classification.namingCategory = "Drums";
  classification.instruments = {"snare", "top"};
  classification.fileName = "SN Top.wav";
  classification.isConfident = true;
  return classification;
}

TEST(PanelClassifyRequestTest, RoundTripsAndReadsDefaults) {
  EXPECT_EQ(throughBytes(PanelClassifyRequest{"/Users/ana/Audio/SN Top.wav"}).path, "/Users/ana/Audio/SN Top.wav");
  // An empty path is still written, so the key's presence says nothing about whether a path was
  // given.
  EXPECT_EQ(keysOf(PanelClassifyRequest{}.encode()), (std::vector<std::string>{"path"}));
  EXPECT_EQ(fromValue<PanelClassifyRequest>(dictionary({})).path, "");
  // The default covers only an absent key; a number under the same key throws instead of reading
  // as an empty path.
  EXPECT_THROW(fromValue<PanelClassifyRequest>(dictionary({{"path", Value(1.0)}})), platform::DecodingError);
}

TEST(PanelClassificationFrameTest, AVerdictArrivesWholeButForItsFileName) {
  const PanelClassificationFrame frame = PanelClassificationFrame::from(verdict());
  // Comparing vectors pins the order of the keys as well as their names, so moving a field in
  // encode() fails here.
  EXPECT_EQ(keysOf(frame.encode()), (std::vector<std::string>{"label", "confidence", "candidates", "isConfident",
                                                              "namingCategory", "instruments"}));
  const PanelClassificationFrame back = throughBytes(frame);
  EXPECT_EQ(back, frame);

  // The frame has no key for fileName, so the expected value must drop it before the comparison;
  // all else has to match.
  AudioClassification expected = verdict();
  expected.fileName = std::nullopt;
  EXPECT_EQ(back.toClassification(), expected);
}

TEST(PanelClassificationFrameTest, NamingCategoryIsWrittenOnlyWhenPresent) {
  AudioClassification none = verdict();
  none.namingCategory = std::nullopt;
  const PanelClassificationFrame frame = PanelClassificationFrame::from(none);
  const std::vector<std::string> keys = keysOf(frame.encode());
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "namingCategory"), 0);
  EXPECT_EQ(throughBytes(frame).toClassification().namingCategory, std::nullopt);

  // Empty text is a value of its own: it comes back as "" and not as nullopt, which is reserved
  // for the missing key.
  AudioClassification empty = verdict();
  empty.namingCategory = "";
  EXPECT_EQ(throughBytes(PanelClassificationFrame::from(empty)).toClassification().namingCategory, "");
}

TEST(PanelClassificationFrameTest, MissingKeysReadAsDefaultsAndNothingIsRecomputed) {
  const PanelClassificationFrame frame =
      fromValue<PanelClassificationFrame>(dictionary({{"label", Value("Kick")}, {"confidence", Value(1.0)}}));
  const AudioClassification classification = frame.toClassification();
  EXPECT_EQ(classification.label, "Kick");
  // A confidence of 1.0 does not switch the flag on. isConfident is taken from its own key, and
  // without that key it stays false.
  EXPECT_FALSE(classification.isConfident);
  EXPECT_TRUE(classification.candidates.empty());
  EXPECT_TRUE(classification.instruments.empty());
  EXPECT_EQ(classification.namingCategory, std::nullopt);

  EXPECT_EQ(fromValue<PanelClassificationFrame>(dictionary({})), PanelClassificationFrame{});
  EXPECT_EQ(fromValue<PanelCandidateFrame>(dictionary({{"label", Value("Clap")}})), (PanelCandidateFrame{"Clap", 0.0}));
}

TEST(PanelClassificationFrameTest, AValueOfTheWrongKindFailsTheBody) {
  // Each record holds a single key, and missing keys are harmless, so only the wrong value can
  // cause the throw. The entries for candidates and instruments hide it one level down, inside an
  // array.
  const std::vector<std::pair<std::string, Value>> cases{
      {"label", Value(std::int64_t{3})},
      {"confidence", Value("high")},
      {"candidates", Value(platform::Array{dictionary({{"confidence", Value("x")}})})},
      {"isConfident", Value("true")},
      {"namingCategory", Value(platform::Array{})},
      {"instruments", Value(platform::Array{Value(2.0)})},
  };
  for (const auto& [key, value] : cases) {
    EXPECT_THROW(fromValue<PanelClassificationFrame>(dictionary({{key, value}})), platform::DecodingError) << key;
    // The same error has to pass through the enclosing reply. If the reply swallowed it, a damaged
    // verdict would look like a reply with no verdict at all.
    EXPECT_THROW(fromValue<PanelClassifyReply>(dictionary({{"classification", dictionary({{key, value}})}})),
                 platform::DecodingError)
        << key;
  }
}

TEST(PanelClassifyReplyTest, TheTwoShapesAndTheirReading) {
  // Each shape writes only its own key, which is how the reader tells a verdict from a failure.
  const PanelClassifyReply good = PanelClassifyReply::verdict(verdict());
  EXPECT_EQ(keysOf(good.encode()), (std::vector<std::string>{"classification"}));
  EXPECT_EQ(throughBytes(good), good);
  EXPECT_EQ(throughBytes(good).toClassification().label, "Snare");

  const PanelClassifyReply bad = PanelClassifyReply::failed("The file could not be opened.");
  EXPECT_EQ(keysOf(bad.encode()), (std::vector<std::string>{"failure"}));
  EXPECT_EQ(classifyFailureOf(throughBytes(bad)), "The file could not be opened.");
}

TEST(PanelClassifyReplyTest, AReplyWithNeitherFieldHasNoVerdict) {
  // Decoding succeeds here because both fields are optional; the fixed message comes later, from
  // toClassification().
  EXPECT_EQ(classifyFailureOf(fromValue<PanelClassifyReply>(dictionary({}))), "the helper returned no verdict");
  // A refusal's error body holds neither key of the reply.
  const Value errorBody = dictionary({{"code", Value("badPayload")}, {"message", Value("CLASSIFY carried no path")}});
  EXPECT_EQ(classifyFailureOf(fromValue<PanelClassifyReply>(errorBody)), "the helper returned no verdict");
}

}  // namespace
}  // namespace orvin2
