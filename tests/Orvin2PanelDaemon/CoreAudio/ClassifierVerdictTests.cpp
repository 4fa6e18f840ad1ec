/*
 * Checks how raw model output becomes a verdict: label, confidence, ranked candidates and whether
 * the result is confident. No model runs; helpers build logits with a chosen winner and
 * probability, outcome wraps them with a model kind, and verdict or one of Analysis's static
 * functions is called on them. The kinds take different routes: ovs3 logits are used as they are,
 * generic logits are first corrected for training weights, and audioSet scores are reduced to
 * group maxima. Later tests cover the bass override, untrusted labels, agreement between
 * placements, and edge cases such as ties and empty input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "Orvin2PanelDaemon/CoreAudio/CoreMLAudioAnalysis.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionLabels.h"

namespace orvin2 {
namespace {

using Kind = SoundClassificationModel::Kind;
using Analysis = CoreMLAudioAnalysis;

// Positions in the ten-class output, which must match the order of RecognitionLabels::all(). The
// tests pair these indexes with label text, so reordering the labels breaks them.
constexpr std::size_t kBass = 0, kBrass = 1, kDrums = 2, kGuitar = 3, kKeys = 4, kSfx = 5, kSynth = 7;

// A classifier whose engine is never asked: the verdict rules are pure.
Analysis classifier() {
  // The factory throws if it is ever called, so a verdict that tried to load a model would fail
  // its test. The 0.6 below is the confidence threshold that the generic cases at 0.55 and 0.65
  // straddle.
  auto engine = std::make_shared<RecognitionEngine>(
      []() -> std::shared_ptr<platform::SoundModel> { throw std::logic_error("no model in verdict tests"); });
  return Analysis(AudioMetadataReader{}, 0.6, RecognitionLabels::all(), engine);
}

// Ten logits that make `winner` the softmax winner with probability about `probability` (the
// rest share the remainder evenly).
std::vector<float> logitsFor(std::size_t winner, double probability, std::size_t classes = 10) {
  // The probabilities sum to 1, so softmax of their logarithms returns them unchanged. For 0.97
  // and ten classes, each other class gets 0.03 / 9, about 0.0033. probability must lie strictly
  // between 0 and 1, and classes must be at least 2.
  const double rest = (1.0 - probability) / static_cast<double>(classes - 1);
  std::vector<float> logits(classes, static_cast<float>(std::log(rest)));
  logits[winner] = static_cast<float>(std::log(probability));
  return logits;
}

// Generic logits whose verdict after prior correction is `winner` at about `probability`.
std::vector<float> genericLogitsFor(std::size_t winner, double probability) {
  auto logits = logitsFor(winner, probability);
  const auto& weights = RecognitionLabels::trainingClassWeights();
  // Adds the log weight that prior correction takes off again, so the requested probability
  // survives it. Without this the winner could change, as the equal-logits test shows.
  for (std::size_t i = 0; i < logits.size(); ++i) logits[i] += std::log(weights[i]);
  return logits;
}

// Leaves placementLogits empty, which means no agreement check. The placement test fills it in
// afterwards.
InferenceOutcome outcome(Kind kind, std::vector<float> logits, bool lowBand = false) {
  InferenceOutcome o;
  o.kind = kind;
  o.logits = std::move(logits);
  o.lowBandEvidence = lowBand;
  return o;
}

TEST(ClassifierVerdictTests, GenericModelsAreCorrectedForTheirTrainingWeights) {
  // Equal logits would give every class 0.1, so the differences expected below come from the
  // training weights alone. Changing those weights changes these numbers.
  const auto verdict = classifier().verdict(outcome(Kind::generic, std::vector<float>(10, 0.0f)));
  EXPECT_EQ(verdict.label, "drums");
  EXPECT_NEAR(verdict.confidence, 0.196, 0.001);
  ASSERT_EQ(verdict.candidates.size(), 10u);
  EXPECT_EQ(verdict.candidates[1].label, "guitar");
  EXPECT_NEAR(verdict.candidates[1].confidence, 0.178, 0.001);
  EXPECT_EQ(verdict.candidates[2].label, "bass");
  EXPECT_NEAR(verdict.candidates[2].confidence, 0.139, 0.001);
  // 0.196 is far below the 0.6 threshold, and without confidence no naming category or file name
  // is offered.
  EXPECT_FALSE(verdict.isConfident);
  EXPECT_FALSE(verdict.namingCategory.has_value());
  EXPECT_FALSE(verdict.fileName.has_value());
  EXPECT_TRUE(verdict.instruments.empty());
}

TEST(ClassifierVerdictTests, ThresholdsFollowTheModelKind) {
  struct Case {
    const char* what;
    InferenceOutcome input;
    std::string label;
    bool confident;
  };
  // AudioSet output has 527 scores. Index 142 counts towards bass and 152 towards keys, with a low
  // floor of 0.01 everywhere else.
  std::vector<float> audioSet(527, 0.01f);
  audioSet[142] = 0.3f;
  std::vector<float> weakAudioSet(527, 0.01f);
  weakAudioSet[152] = 0.09f;
  // The same probability can pass for one kind and fail for another: 0.65 is enough for generic
  // while 0.92 is not for ovs3. AudioSet scores are judged on a much lower scale, where 0.3 passes
  // and 0.09 does not.
  const std::vector<Case> cases{
      {"ovs3 at 0.97", outcome(Kind::ovs3, logitsFor(kGuitar, 0.97)), "guitar", true},
      {"ovs3 at 0.92: a recorded synth pad's typical wrong verdict asks", outcome(Kind::ovs3, logitsFor(kGuitar, 0.92)),
       "guitar", false},
      {"ovs3 at 0.85", outcome(Kind::ovs3, logitsFor(kGuitar, 0.85)), "guitar", false},
      {"generic at 0.65", outcome(Kind::generic, genericLogitsFor(kDrums, 0.65)), "drums", true},
      {"generic at 0.55", outcome(Kind::generic, genericLogitsFor(kDrums, 0.55)), "drums", false},
      {"audioSet bass at 0.3", outcome(Kind::audioSet, audioSet), "bass", true},
      {"audioSet keys at 0.09", outcome(Kind::audioSet, weakAudioSet), "keys", false},
  };
  for (const auto& c : cases) {
    const auto verdict = classifier().verdict(c.input);
    EXPECT_EQ(verdict.label, c.label) << c.what;
    EXPECT_EQ(verdict.isConfident, c.confident) << c.what;
  }
}

TEST(ClassifierVerdictTests, AudioSetScoresAreGroupMaximaWithinTheOutput) {
  std::vector<float> probs(527, 0.0f);
  probs[142] = 0.3f;
  // Classes 142 and 194 both belong to bass. The group scores their maximum, 0.3, not their sum of
  // 0.5.
  probs[194] = 0.2f;
  const auto verdict = Analysis::classificationFromAudioSet(probs, RecognitionLabels::audioSetGroups(),
                                                            RecognitionLabels::all(), 0.1);
  EXPECT_EQ(verdict.label, "bass");
  EXPECT_FLOAT_EQ(static_cast<float>(verdict.confidence), 0.3f);

  // 120 values: both of bass's classes lie beyond the end, so it scores 0.
  std::vector<float> short120(120, 0.0f);
  // Index 27 belongs to the vocal group and lies inside the shortened output, so vocal wins.
  short120[27] = 0.5f;
  const auto shortVerdict = Analysis::classificationFromAudioSet(short120, RecognitionLabels::audioSetGroups(),
                                                                 RecognitionLabels::all(), 0.1);
  EXPECT_EQ(shortVerdict.label, "vocal");
  const auto bass = std::find_if(shortVerdict.candidates.begin(), shortVerdict.candidates.end(),
                                 [](const Candidate& c) { return c.label == "bass"; });
  // Must be an ASSERT, since the next line dereferences the iterator.
  ASSERT_NE(bass, shortVerdict.candidates.end());
  EXPECT_EQ(bass->confidence, 0.0);
}

TEST(ClassifierVerdictTests, BassOverrideAppliesToBassHeavyMaterialFromNonOvs3Models) {
  struct Case {
    const char* what;
    InferenceOutcome input;
    std::string label;
    bool confident;
  };
  // The fourth and fifth cases differ only in the low-band evidence. With it, synth becomes bass
  // before the untrusted check and is confident; without it, synth stays and is refused.
  const std::vector<Case> cases{
      {"ovs3 guitar stays", outcome(Kind::ovs3, logitsFor(kGuitar, 0.95), true), "guitar", true},
      {"generic keys becomes bass", outcome(Kind::generic, genericLogitsFor(kKeys, 0.7), true), "bass", true},
      {"generic keys without evidence", outcome(Kind::generic, genericLogitsFor(kKeys, 0.7), false), "keys", true},
      {"override before untrusted", outcome(Kind::generic, genericLogitsFor(kSynth, 0.8), true), "bass", true},
      {"untrusted synth", outcome(Kind::generic, genericLogitsFor(kSynth, 0.8), false), "synth", false},
      {"drums are never overridden", outcome(Kind::generic, genericLogitsFor(kDrums, 0.8), true), "drums", true},
  };
  for (const auto& c : cases) {
    const auto verdict = classifier().verdict(c.input);
    EXPECT_EQ(verdict.label, c.label) << c.what;
    EXPECT_EQ(verdict.isConfident, c.confident) << c.what;
  }

  const auto keys = classifier().verdict(outcome(Kind::generic, genericLogitsFor(kKeys, 0.7), true));
  // Bass takes over the confidence of the label it replaces, here the 0.7 of keys, rather than its
  // own small share.
  EXPECT_NEAR(keys.confidence, 0.7, 1e-4);
  ASSERT_EQ(keys.candidates.size(), 10u);  // "bass" moved to the front, its old entry removed
  EXPECT_EQ(keys.candidates[0].label, "bass");
  EXPECT_NEAR(keys.candidates[0].confidence, 0.7, 1e-4);
  EXPECT_EQ(keys.candidates[1].label, "keys");
  EXPECT_EQ(std::count_if(keys.candidates.begin(), keys.candidates.end(),
                          [](const Candidate& c) { return c.label == "bass"; }),
            1);
}

TEST(ClassifierVerdictTests, UntrustedLabelsAreNeverConfidentForTheirKind) {
  struct Case {
    const char* what;
    InferenceOutcome input;
    bool confident;
  };
  // Index 504 belongs to the sfx group.
  std::vector<float> sfxAudioSet(527, 0.0f);
  sfxAudioSet[504] = 0.9f;
  // Scores this high pass each kind's threshold, so a refusal can come only from the label. Brass
  // is refused for generic but accepted for ovs3; sfx is refused for all three.
  const std::vector<Case> cases{
      {"generic brass", outcome(Kind::generic, genericLogitsFor(kBrass, 0.99)), false},
      {"ovs3 brass", outcome(Kind::ovs3, logitsFor(kBrass, 0.99)), true},
      {"ovs3 sfx", outcome(Kind::ovs3, logitsFor(kSfx, 0.99)), false},
      {"generic sfx", outcome(Kind::generic, genericLogitsFor(kSfx, 0.99)), false},
      {"audioSet sfx", outcome(Kind::audioSet, sfxAudioSet), false},
  };
  for (const auto& c : cases) {
    const auto verdict = classifier().verdict(c.input);
    EXPECT_NEAR(verdict.confidence, c.input.kind == Kind::audioSet ? 0.9 : 0.99, 1e-3) << c.what;
    EXPECT_EQ(verdict.isConfident, c.confident) << c.what;
  }
}

TEST(ClassifierVerdictTests, PlacementsMustAgreeOnTheTopClass) {
  std::vector<std::vector<float>> placements;
  // Four placements favour guitar (3) and one favours keys (4).
  for (const std::size_t top : {3u, 3u, 3u, 3u, 4u}) placements.push_back(logitsFor(top, 0.99));
  auto disagreeing = outcome(Kind::ovs3, Analysis::mean(placements));
  disagreeing.placementLogits = placements;
  const auto verdict = classifier().verdict(disagreeing);
  EXPECT_EQ(verdict.label, "guitar");
  // An element-by-element average of these logits still gives guitar about 0.95, a level the
  // override test accepts as confident. The one dissenting placement is what denies confidence.
  EXPECT_FALSE(verdict.isConfident);

  placements.back() = logitsFor(3, 0.99);
  auto agreeing = outcome(Kind::ovs3, Analysis::mean(placements));
  agreeing.placementLogits = placements;
  EXPECT_TRUE(classifier().verdict(agreeing).isConfident);

  // Long material carries no placements and is never checked.
  EXPECT_TRUE(classifier().verdict(outcome(Kind::ovs3, logitsFor(3, 0.99))).isConfident);

  // Each kind finds the top class its own way: generic after prior correction (equal logits
  // favour drums), AudioSet by group maxima.
  EXPECT_TRUE(Analysis::placementsAgree({std::vector<float>(10, 0.0f), genericLogitsFor(kDrums, 0.5)}, Kind::generic));
  // Equal logits have drums on top after correction, so a placement won by bass disagrees.
  EXPECT_FALSE(Analysis::placementsAgree({std::vector<float>(10, 0.0f), genericLogitsFor(kBass, 0.5)}, Kind::generic));
  // The two placements peak at different classes, 142 and 194, but both are in the bass group, so
  // they agree.
  std::vector<float> bassSet(527, 0.0f), bassSet2(527, 0.0f);
  bassSet[142] = 0.4f;
  bassSet2[194] = 0.2f;
  EXPECT_TRUE(Analysis::placementsAgree({bassSet, bassSet2}, Kind::audioSet));
  // A single placement has nothing to disagree with, and placements without any values count as
  // agreeing.
  EXPECT_TRUE(Analysis::placementsAgree({logitsFor(1, 0.9)}, Kind::ovs3));
  EXPECT_TRUE(Analysis::placementsAgree({{}, {}}, Kind::ovs3));
}

TEST(ClassifierVerdictTests, CandidatesBeyondTheLabelsAndTiesKeepClassOrder) {
  // There are ten labels for twelve logits, so the two extra classes are named after their index.
  const auto twelve = Analysis::classification(std::vector<float>(12, 1.0f), RecognitionLabels::all(), 0.9);
  ASSERT_EQ(twelve.candidates.size(), 12u);
  EXPECT_EQ(twelve.label, "bass");  // all equal: the first class wins
  EXPECT_EQ(twelve.candidates[10].label, "class_10");
  EXPECT_EQ(twelve.candidates[11].label, "class_11");

  // Keys (4) and synth (7) tie, and the lower index wins although synth is set first.
  std::vector<float> tie(10, 0.0f);
  tie[kSynth] = 2.0f;
  tie[kKeys] = 2.0f;
  EXPECT_EQ(Analysis::classification(tie, RecognitionLabels::all(), 0.9).label, "keys");

  // Empty output still yields a usable verdict, "unknown" at 0, instead of reading a first
  // candidate that does not exist.
  const auto none = Analysis::classification({}, RecognitionLabels::all(), 0.9);
  EXPECT_EQ(none.label, "unknown");
  EXPECT_EQ(none.confidence, 0.0);
  EXPECT_FALSE(none.isConfident);
}

TEST(ClassifierVerdictTests, PriorCorrectionAndSoftmaxEdges) {
  // The result is as long as the shorter input, so three logits and two weights give two values. A
  // weight of 1 changes nothing, as its logarithm is 0, and a zero or negative weight leaves its
  // logit alone because it has no finite logarithm.
  EXPECT_EQ(Analysis::priorCorrected({1.0f, 2.0f, 3.0f}, {1.0f, 0.0f}), (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(Analysis::priorCorrected({1.0f, 2.0f}, {-1.0f, 1.0f}), (std::vector<float>{1.0f, 2.0f}));
  EXPECT_TRUE(Analysis::softmax({}).empty());
  const auto p = Analysis::softmax({1000.0f, 1000.0f});  // no overflow: the largest is subtracted
  EXPECT_FLOAT_EQ(p[0], 0.5f);
  EXPECT_FLOAT_EQ(p[1], 0.5f);
}

}  // namespace
}  // namespace orvin2
