/*
 * Checks how the rules for converting stereo content are read, judged and written. Reading is very
 * forgiving: a bad or missing action takes its own rule's default, and only a document that is no
 * object fails. An older isActive flag is still honoured on reading but is not written. The
 * actions themselves are strict when decoded alone, and their stored texts, labels and order are
 * pinned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/StereoContentRules.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;
using A = StereoContentAction;

TEST(StereoContentRulesTest, StoredRulesFallBackPerKeyAndTheRetiredFlagTurnsFileRulesOff) {
  // A false isActive overrides the first three actions, even one stored beside it, but leaves
  // splitStereoContent as read or defaulted. Only a real boolean false does this; the text "false"
  // and null are ignored.
  const struct {
    const char* json;
    StereoContentRules expected;
    bool canConvert;
  } cases[] = {
      {"{}", {A::monoSum, A::monoLeft, A::monoRight, A::interleavedStereo}, true},
      {R"({"isActive":false})", {A::noConversion, A::noConversion, A::noConversion, A::interleavedStereo}, false},
      {R"({"monoContent":"monoLeft","isActive":false})", {A::noConversion, A::noConversion, A::noConversion, A::interleavedStereo},
       false},
      {R"({"isActive":false,"splitStereoContent":"noConversion"})", {A::noConversion, A::noConversion, A::noConversion, A::noConversion},
       false},
      {R"({"isActive":true,"hardLeft":"splitStereo"})", {A::monoSum, A::splitStereo, A::monoRight, A::interleavedStereo}, true},
      {R"({"isActive":"false","hardRight":"noConversion"})", {A::monoSum, A::monoLeft, A::noConversion, A::interleavedStereo}, true},
      {R"({"isActive":null,"monoContent":"interleavedStereo"})", {A::interleavedStereo, A::monoLeft, A::monoRight, A::interleavedStereo},
       true},
      // Unknown, mistyped and null actions take their own rule's default; the other keys still read.
      {R"({"hardRight":"monoCenter","monoContent":"noConversion","hardLeft":"noConversion"})",
       {A::noConversion, A::noConversion, A::monoRight, A::interleavedStereo}, true},
      {R"({"monoContent":3,"hardLeft":null,"hardRight":["monoLeft"],"splitStereoContent":"MonoSum"})",
       {A::monoSum, A::monoLeft, A::monoRight, A::interleavedStereo}, true},
      {R"({"monoContent":"noConversion","hardLeft":"noConversion","hardRight":"noConversion"})",
       {A::noConversion, A::noConversion, A::noConversion, A::interleavedStereo}, false},
      {R"({"monoContent":"noConversion","hardLeft":"noConversion","hardRight":"monoSum","splitStereoContent":"noConversion"})",
       {A::noConversion, A::noConversion, A::monoSum, A::noConversion}, true},
  };
  for (const auto& c : cases) {
    const StereoContentRules rules = fromJson<StereoContentRules>(c.json);
    EXPECT_EQ(rules, c.expected) << c.json;
    // The answer depends on the first three actions alone: with all of them at noConversion it is
    // false, even while the fourth still holds its interleavedStereo default.
    EXPECT_EQ(rules.canConvert(), c.canConvert) << c.json;
  }
}

// Null is reported as a missing value, while other non-objects are type mismatches.
TEST(StereoContentRulesTest, OnlyANonObjectFailsTheRead) {
  for (const char* json : {"[]", R"("monoSum")", "1"}) {
    EXPECT_EQ(failureOf<StereoContentRules>(json).kind(), DecodingError::Kind::typeMismatch) << json;
  }
  EXPECT_EQ(failureOf<StereoContentRules>("null").kind(), DecodingError::Kind::valueNotFound);
}

TEST(StereoContentRulesTest, GoldenDocumentAndRoundTrips) {
  EXPECT_EQ(jsonOf(StereoContentRules{}),
            R"({"monoContent":"monoSum","hardLeft":"monoLeft","hardRight":"monoRight","splitStereoContent":"interleavedStereo"})");
  // Each field differs from its default, so a key lost on the way would come back as the default
  // and break the equality.
  const StereoContentRules rules{A::noConversion, A::splitStereo, A::monoSum, A::noConversion};
  EXPECT_EQ(jsonOf(rules), fixture("Import/StereoContentRules.json"));
  EXPECT_EQ(throughJson(rules), rules);
  EXPECT_EQ(throughPropertyList(rules), rules);
}

TEST(StereoContentActionTest, StoredTextsLabelsAndOrder) {
  const struct {
    A action;
    const char* stored;
    const char* label;
  } cases[] = {
      {A::noConversion, "noConversion", "No Conversion"},
      {A::monoSum, "monoSum", "Convert (Mono Sum)"},
      {A::monoLeft, "monoLeft", "Convert (Mono Left)"},
      {A::monoRight, "monoRight", "Convert (Mono Right)"},
      {A::splitStereo, "splitStereo", "Convert (Split Stereo)"},
      {A::interleavedStereo, "interleavedStereo", "Convert (Interleaved Stereo)"},
  };
  // The order is collected from the table, so the rows must follow the declared order of the
  // actions. A new action without a row here fails the comparison below.
  std::vector<A> order;
  for (const auto& c : cases) {
    EXPECT_EQ(platform::rawValue(c.action), c.stored);
    EXPECT_EQ(platform::label(c.action), c.label);
    order.push_back(c.action);
  }
  EXPECT_EQ(platform::allCases<A>(), order);
  // A label is display text and is not accepted as a stored value. The named raw-string delimiter
  // is needed because the text contains a bracket followed by a quote, which would end a plain raw
  // string early.
  EXPECT_EQ(failureOf<A>(R"json("Convert (Mono Sum)")json").kind(), DecodingError::Kind::dataCorrupted);
}

}  // namespace
}  // namespace orvin2
