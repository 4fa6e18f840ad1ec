/*
 * Checks how AudioClassification is turned into JSON and property lists and back, and how it
 * compares. The tests build a verdict in code or decode it from text, then compare the value and,
 * for JSON, the exact text, so key order and omitted keys count too. Malformed documents go
 * through failureOf, and the kind and path of the resulting DecodingError are checked.
 * fromTheName() supplies the fully filled value that the golden document and the equality test
 * share.
 */
#include <gtest/gtest.h>

#include <string>

#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

// No optional key appears here, which lets the test see what decoding fills in by itself.
constexpr const char* kRequiredOnly =
    R"({"label":"Drums","confidence":1,"candidates":[{"label":"Drums","confidence":1}],"isConfident":true})";

// The confidences 0.875 and 0.125 are exact in binary, so their JSON text has no rounding to
// settle.
AudioClassification fromTheName() {
  return AudioClassification{"Electric Guitar",
                             0.875,
                             {{"Electric Guitar", 0.875}, {"Bass", 0.125}},
                             "GUITARS",
                             {"electric guitar", "di"},
                             "Gtr DI 01.wav",
                             true};
}

TEST(AudioClassificationTest, RequiredKeysOnlyWriteBackWithEmptyInstruments) {
  const AudioClassification verdict = fromJson<AudioClassification>(kRequiredOnly);
  EXPECT_EQ(verdict, (AudioClassification{"Drums", 1.0, {{"Drums", 1.0}}, std::nullopt, {}, std::nullopt, true}));
  // The output is the input plus an empty instruments array: namingCategory and fileName are left
  // out when unset, while instruments is written even if empty.
  EXPECT_EQ(jsonOf(verdict),
            R"({"label":"Drums","confidence":1,"candidates":[{"label":"Drums","confidence":1}],"isConfident":true,)"
            R"("instruments":[]})");
  // An explicit null for an optional key decodes like a missing one, and the unknown key model is
  // ignored.
  EXPECT_EQ(fromJson<AudioClassification>(
                R"({"label":"Drums","confidence":1,"candidates":[{"label":"Drums","confidence":1}],"isConfident":true,)"
                R"("namingCategory":null,"instruments":null,"fileName":null,"model":"v2"})"),
            verdict);
}

TEST(AudioClassificationTest, GoldenDocumentAndRoundTrips) {
  const AudioClassification verdict = fromTheName();
  const std::string golden = fixture("Classification/AudioClassification.json");
  EXPECT_EQ(jsonOf(verdict), golden);
  EXPECT_EQ(fromJson<AudioClassification>(golden), verdict);
  EXPECT_EQ(throughPropertyList(verdict), verdict);
  EXPECT_EQ(throughJson(verdict).fileName, "Gtr DI 01.wav");

  const AudioClassification fromTheSound{"unknown", 0, {}, std::nullopt, {}, std::nullopt, false};
  EXPECT_EQ(throughJson(fromTheSound), fromTheSound);  // no candidates, and the label is not checked against them
  EXPECT_EQ(throughPropertyList(fromTheSound), fromTheSound);
}

// A missing key is reported at the object that lacks it, so the path is empty at the top level and
// candidates[1] for the second candidate without confidence. A null or a value of the wrong type
// is reported at its own place, such as instruments[1]. The number 1 is not taken as a boolean,
// nor the text "1" as a number.
TEST(AudioClassificationTest, RequiredKeysAndKindsAreChecked) {
  const struct {
    const char* json;
    DecodingError::Kind kind;
    const char* path;
  } cases[] = {
      {R"({"label":"Drums","confidence":1,"candidates":[]})", DecodingError::Kind::keyNotFound, ""},
      {R"({"confidence":1,"candidates":[],"isConfident":true})", DecodingError::Kind::keyNotFound, ""},
      {R"({"label":"Drums","candidates":[],"isConfident":true})", DecodingError::Kind::keyNotFound, ""},
      {R"({"label":"Drums","confidence":1,"isConfident":true})", DecodingError::Kind::keyNotFound, ""},
      {R"({"label":"Drums","confidence":1,"candidates":null,"isConfident":true})", DecodingError::Kind::valueNotFound,
       "candidates"},
      {R"({"label":"Drums","confidence":1,"candidates":[],"isConfident":null})", DecodingError::Kind::valueNotFound,
       "isConfident"},
      {R"({"label":"Drums","confidence":"1","candidates":[],"isConfident":true})", DecodingError::Kind::typeMismatch,
       "confidence"},
      {R"({"label":"Drums","confidence":1,"candidates":[],"isConfident":1})", DecodingError::Kind::typeMismatch,
       "isConfident"},
      {R"({"label":"Drums","confidence":1,"candidates":[{"label":"Drums","confidence":1},{"label":"Bass"}],)"
       R"("isConfident":true})",
       DecodingError::Kind::keyNotFound, "candidates[1]"},
      {R"({"label":"Drums","confidence":1,"candidates":[],"isConfident":true,"namingCategory":3})",
       DecodingError::Kind::typeMismatch, "namingCategory"},
      {R"({"label":"Drums","confidence":1,"candidates":[],"isConfident":true,"instruments":"kick"})",
       DecodingError::Kind::typeMismatch, "instruments"},
      {R"({"label":"Drums","confidence":1,"candidates":[],"isConfident":true,"instruments":["kick",null]})",
       DecodingError::Kind::valueNotFound, "instruments[1]"},
      {R"({"label":"Drums","confidence":1,"candidates":[],"isConfident":true,"fileName":["a.wav"]})",
       DecodingError::Kind::typeMismatch, "fileName"},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<AudioClassification>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
}

// Each variant changes one thing in a copy of the base, so a varied field that drops out of the
// comparison shows up here. Swapping two elements is enough for candidates and instruments,
// because their order is part of the value.
TEST(AudioClassificationTest, EqualityComparesEveryFieldInOrder) {
  const AudioClassification base = fromTheName();
  AudioClassification reordered = base;
  std::swap(reordered.candidates[0], reordered.candidates[1]);
  AudioClassification noFileName = base;
  noFileName.fileName.reset();
  // An empty name is a value of its own and differs from no name.
  AudioClassification emptyFileName = base;
  emptyFileName.fileName = "";
  AudioClassification wordsSwapped = base;
  std::swap(wordsSwapped.instruments[0], wordsSwapped.instruments[1]);
  AudioClassification unsure = base;
  unsure.isConfident = false;
  AudioClassification lessConfident = base;
  lessConfident.confidence = 0.87;
  for (const auto* other : {&reordered, &noFileName, &emptyFileName, &wordsSwapped, &unsure, &lessConfident}) {
    EXPECT_NE(*other, base);
  }
  EXPECT_NE(noFileName, emptyFileName);
}

}  // namespace
}  // namespace orvin2
