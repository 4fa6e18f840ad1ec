/*
 * Turns a recognition outcome into a ranked verdict. classify() gets the outcome from the engine
 * and verdict() judges it: scores become candidates by the rule of the model's kind, bass evidence
 * may rename the winner, and two further checks can only take confidence away. windowLogits()
 * covers the step before that: it sends the windows through the model as one batch, picks the
 * output to read and refuses missing, non-finite or uneven values, so that mean() gets vectors of
 * one length. Neither classify() nor verdict() changes the object's own members.
 */
#include "Orvin2PanelDaemon/CoreAudio/CoreMLAudioAnalysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "Orvin2PanelDaemon/CoreAudio/RecognitionLabels.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"

namespace orvin2 {

namespace {

using Kind = SoundClassificationModel::Kind;

// Order matters: logitsOutputName() takes the first of these the model has, whatever order the
// model lists its outputs in.
constexpr std::array<std::string_view, 4> kPreferredOutputNames{"ovs3_logits", "probs", "logits", "var_1750"};
constexpr std::array<std::string_view, 3> kBassOverrideSources{"guitar", "synth", "keys"};
constexpr std::string_view kBass = "bass";

// Labels a kind of model is known to call wrongly with high confidence.
bool isUntrusted(Kind kind, const std::string& label) {
  static const std::vector<std::string> ovs3{"sfx"};
  static const std::vector<std::string> generic{"synth", "sfx", "woodwinds", "brass"};
  static const std::vector<std::string> audioSet{"sfx"};
  const auto& set = kind == Kind::ovs3 ? ovs3 : kind == Kind::generic ? generic : audioSet;
  return std::find(set.begin(), set.end(), label) != set.end();
}

// Answers one score per group, in group order, so a group's position must match its label's
// position in the list handed to ranked().
std::vector<float> groupScores(const std::vector<float>& probs, const std::vector<std::vector<int>>& groups) {
  std::vector<float> scores;
  scores.reserve(groups.size());
  for (const auto& group : groups) {
    std::optional<float> best;
    for (const int index : group) {
      if (index < 0 || static_cast<std::size_t>(index) >= probs.size()) continue;
      const float p = probs[static_cast<std::size_t>(index)];
      // Starting from no value instead of 0 lets a group whose values are all negative keep its
      // own largest one.
      if (!best || p > *best) best = p;
    }
    scores.push_back(best.value_or(0.0f));
  }
  return scores;
}

// Candidates from per-class scores, best first, class order among equals.
AudioClassification ranked(const std::vector<float>& scores, const std::vector<std::string>& labels,
                           double threshold) {
  std::vector<Candidate> candidates;
  candidates.reserve(scores.size());
  for (std::size_t i = 0; i < scores.size(); ++i) {
    candidates.push_back(Candidate{i < labels.size() ? labels[i] : "class_" + std::to_string(i), scores[i]});
  }
  // The sort must be stable to keep class order among equal scores; topIndex() breaks ties the
  // same way, by taking the first largest.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.confidence > b.confidence; });
  AudioClassification verdict;
  verdict.label = candidates.empty() ? "unknown" : candidates.front().label;
  verdict.confidence = candidates.empty() ? 0.0 : candidates.front().confidence;
  verdict.candidates = std::move(candidates);
  verdict.isConfident = verdict.confidence >= threshold;
  return verdict;
}

// Nothing for an empty vector, where max_element would answer the end and the index would point at
// no class.
std::optional<std::size_t> topIndex(const std::vector<float>& values) {
  if (values.empty()) return std::nullopt;
  return static_cast<std::size_t>(std::max_element(values.begin(), values.end()) - values.begin());
}

}  // namespace

CoreMLAudioAnalysis::CoreMLAudioAnalysis(AudioMetadataReader reader, double confidenceThreshold,
                                         std::vector<std::string> labels, platform::ComputeUnits computeUnits,
                                         std::filesystem::path modelFile)
    : CoreMLAudioAnalysis(reader, confidenceThreshold, std::move(labels),
                          std::make_shared<RecognitionEngine>(std::move(modelFile), computeUnits)) {}

CoreMLAudioAnalysis::CoreMLAudioAnalysis(AudioMetadataReader reader, double confidenceThreshold,
                                         std::vector<std::string> labels, std::shared_ptr<RecognitionEngine> engine)
    : reader_(reader), confidenceThreshold_(confidenceThreshold), labels_(std::move(labels)), engine_(std::move(engine)) {}

// Holds no rule of its own: an outcome obtained elsewhere gets the same judgement through
// verdict().
AudioClassification CoreMLAudioAnalysis::classify(const std::filesystem::path& file) const {
  return verdict(engine_->inference(file));
}

AudioClassification CoreMLAudioAnalysis::verdict(const InferenceOutcome& outcome) const {
  AudioClassification result;
  switch (outcome.kind) {
    case Kind::ovs3:
      result = classification(outcome.logits, labels_, kOVS3Threshold);
      break;
    case Kind::generic: {
      std::vector<float> logits = outcome.logits;
      // The weights belong to the ten-class output, so a vector of another length is ranked
      // uncorrected; priorCorrected() would otherwise cut it down to the shorter length.
      if (logits.size() == 10) logits = priorCorrected(logits, RecognitionLabels::trainingClassWeights());
      result = classification(logits, labels_, kGenericThreshold);
      break;
    }
    case Kind::audioSet:
      result = classificationFromAudioSet(outcome.logits, RecognitionLabels::audioSetGroups(), labels_,
                                          kAudioSetThreshold);
      break;
  }

  const bool bassSource = std::find(kBassOverrideSources.begin(), kBassOverrideSources.end(), result.label) !=
                          kBassOverrideSources.end();
  const auto bass = std::find(labels_.begin(), labels_.end(), kBass);
  // This runs before the trust check below, so a generic verdict of synth that turns into bass is
  // judged as bass and can stay confident, while one left as synth cannot. A label list without
  // bass leaves the verdict as it is.
  if (outcome.kind != Kind::ovs3 && outcome.lowBandEvidence && bassSource && bass != labels_.end()) {
    result = overridden(result, static_cast<std::size_t>(bass - labels_.begin()), labels_);
  }
  if (isUntrusted(outcome.kind, result.label)) result.isConfident = false;
  // The placements are compared with each other, not with the label above, which comes from their
  // mean and may have been renamed to bass.
  if (outcome.placementLogits && !placementsAgree(*outcome.placementLogits, outcome.kind)) result.isConfident = false;
  return result;
}

std::string CoreMLAudioAnalysis::logitsOutputName(const platform::SoundModel& model) {
  const auto& outputs = model.description().outputs;
  for (const auto preferred : kPreferredOutputNames) {
    if (model.description().output(preferred) != nullptr) return std::string(preferred);
  }
  if (outputs.empty()) return "logits";
  std::string smallest = outputs.front().name;
  // Taking the smallest name makes the choice independent of the order in which the outputs are
  // listed.
  for (const auto& output : outputs) smallest = std::min(smallest, output.name);
  return smallest;
}

std::vector<float> CoreMLAudioAnalysis::logits(const platform::FeatureSet& prediction, const std::string& name) {
  const auto found = prediction.find(name);
  if (found == prediction.end()) {
    throw CoreError::invalidState("CoreMLAudioAnalysis: model output '" + name + "' missing or not a MultiArray.");
  }
  std::vector<float> values = found->second.floats();
  // One NaN would spread through the mean to that class in the average, and comparisons with NaN
  // break the ordering that the sort and max_element need, so the whole prediction is refused
  // here.
  if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) {
    throw CoreError::invalidState(
        "CoreMLAudioAnalysis: model returned non-finite logits for a window — refusing to classify.");
  }
  return values;
}

std::vector<std::vector<float>> CoreMLAudioAnalysis::windowLogits(platform::SoundModel& model,
                                                                  const std::vector<platform::MultiArray>& windows) {
  if (windows.empty()) throw CoreError::invalidState("CoreMLAudioAnalysis: no audio windows to classify.");
  std::vector<platform::FeatureSet> batch;
  batch.reserve(windows.size());
  for (const auto& window : windows) {
    platform::FeatureSet input;
    input.emplace(std::string(SoundClassificationModel::kInputName), window);
    batch.push_back(std::move(input));
  }
  const std::vector<platform::FeatureSet> predictions = model.predictions(batch);
  // The name is looked up once for the batch, so each window is read from the same output.
  const std::string name = logitsOutputName(model);
  std::vector<std::vector<float>> vectors;
  vectors.reserve(predictions.size());
  for (const auto& prediction : predictions) {
    std::vector<float> values = logits(prediction, name);
    // mean() takes its length from the first vector and would quietly drop or skip the surplus
    // elements, so a difference in length has to stop here.
    if (!vectors.empty() && values.size() != vectors.front().size()) {
      throw CoreError::invalidState("CoreMLAudioAnalysis: window logit count " + std::to_string(values.size()) +
                                    " != " + std::to_string(vectors.front().size()) +
                                    " — model output shape is not stable.");
    }
    vectors.push_back(std::move(values));
  }
  return vectors;
}

std::vector<float> CoreMLAudioAnalysis::aggregatedLogits(platform::SoundModel& model,
                                                         const std::vector<platform::MultiArray>& windows) {
  return mean(windowLogits(model, windows));
}

std::vector<float> CoreMLAudioAnalysis::mean(const std::vector<std::vector<float>>& vectors) {
  if (vectors.empty()) return {};
  std::vector<float> sum(vectors.front().size(), 0.0f);
  for (const auto& vector : vectors) {
    for (std::size_t i = 0; i < sum.size() && i < vector.size(); ++i) sum[i] += vector[i];
  }
  // Each element is divided by the number of vectors, which is right only when they are equally
  // long: {1, 3} and {3, 5} give {2, 4}.
  const auto count = static_cast<float>(vectors.size());
  for (auto& value : sum) value /= count;
  return sum;
}

std::vector<float> CoreMLAudioAnalysis::priorCorrected(const std::vector<float>& logits,
                                                       const std::vector<float>& weights) {
  const std::size_t count = std::min(logits.size(), weights.size());
  std::vector<float> corrected(count);
  for (std::size_t i = 0; i < count; ++i) {
    // A weight above 1 lowers its class and one below 1 raises it: weight 2 takes about 0.69 off
    // the logit, weight 0.5 adds as much. Zero and negative weights have no usable logarithm, so
    // those logits pass unchanged.
    corrected[i] = weights[i] > 0 ? logits[i] - std::log(weights[i]) : logits[i];
  }
  return corrected;
}

std::vector<float> CoreMLAudioAnalysis::softmax(const std::vector<float>& logits) {
  if (logits.empty()) return {};
  // Subtracting the largest logit leaves the result the same but keeps each exponent at or below
  // 0, so exp cannot overflow. Logits 1000 and 999 become exp(0) = 1 and exp(-1) = 0.368, which
  // give 0.731 and 0.269.
  const float largest = *std::max_element(logits.begin(), logits.end());
  std::vector<float> exps(logits.size());
  float sum = 0;
  for (std::size_t i = 0; i < logits.size(); ++i) {
    exps[i] = std::exp(logits[i] - largest);
    sum += exps[i];
  }
  // Finite logits sum to at least 1 because the largest contributes exp(0). The negated test also
  // catches a NaN sum, which then yields zeros, not NaN scores.
  if (!(sum > 0)) return std::vector<float>(logits.size(), 0.0f);
  for (auto& value : exps) value /= sum;
  return exps;
}

AudioClassification CoreMLAudioAnalysis::classification(const std::vector<float>& logits,
                                                        const std::vector<std::string>& labels, double threshold) {
  return ranked(softmax(logits), labels, threshold);
}

AudioClassification CoreMLAudioAnalysis::classificationFromAudioSet(const std::vector<float>& probs,
                                                                    const std::vector<std::vector<int>>& groups,
                                                                    const std::vector<std::string>& labels,
                                                                    double threshold) {
  // There is no softmax here: the group maxima are ranked as they come and need not add up to 1,
  // so this threshold is not on the same scale as the one for classification().
  return ranked(groupScores(probs, groups), labels, threshold);
}

AudioClassification CoreMLAudioAnalysis::overridden(const AudioClassification& verdict, std::size_t index,
                                                    const std::vector<std::string>& labels) {
  AudioClassification result = verdict;
  // An index past the labels throws std::out_of_range.
  result.label = labels.at(index);
  result.fileName.reset();
  result.candidates.clear();
  // The new label takes over the old winner's confidence, and its own lower score is dropped.
  // Guitar 0.7, synth 0.2, bass 0.1 becomes bass 0.7, guitar 0.7, synth 0.2, so the first two
  // candidates tie.
  result.candidates.push_back(Candidate{result.label, verdict.confidence});
  for (const auto& candidate : verdict.candidates) {
    if (candidate.label != result.label) result.candidates.push_back(candidate);
  }
  return result;
}

// Compares class indexes, not labels or scores, so placements that agree on the class with very
// different certainty still count as agreeing. Fewer than two have nothing to disagree with.
bool CoreMLAudioAnalysis::placementsAgree(const std::vector<std::vector<float>>& placements, Kind kind) {
  if (placements.size() < 2) return true;
  std::vector<std::optional<std::size_t>> tops;
  tops.reserve(placements.size());
  for (const auto& placement : placements) {
    switch (kind) {
      case Kind::ovs3:
        tops.push_back(topIndex(placement));
        break;
      case Kind::generic:
        // Uses the same correction as verdict(), since an uncorrected top class could differ from
        // the one the verdict's rule would pick. Softmax is left out because it does not change
        // which class is largest.
        tops.push_back(topIndex(placement.size() == 10
                                    ? priorCorrected(placement, RecognitionLabels::trainingClassWeights())
                                    : placement));
        break;
      case Kind::audioSet:
        tops.push_back(topIndex(groupScores(placement, RecognitionLabels::audioSetGroups())));
        break;
    }
  }
  return std::all_of(tops.begin(), tops.end(), [&](const auto& top) { return top == tops.front(); });
}

}  // namespace orvin2
