// CoreMLAudioAnalysis: the helper's sound classifier: says which of ten instrument labels an audio
// file sounds like, how sure it is, every label ranked, and whether the verdict counts as
// confident.
//
// The composition root builds one for the life of the helper and hands it to the command router,
// which answers the panel's classify command with classify(). The verdict comes from the
// recognition engine's output by the rule of the model's kind, then three corrections: bass-heavy
// material named guitar, synth or keys by a non-ovs3 model becomes bass; labels a kind of model is
// known to get wrong are never confident; short material whose placements disagree is not
// confident. The static members are the pure steps of that rule and the model-output reading the
// engine and the self-check share.
//
// Thread safety: classify() may be called from any thread; the engine runs one file at a time.
// The static members are pure and safe from any thread.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreAudio/AudioMetadataReader.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionEngine.h"
#include "Orvin2PanelDaemon/CoreAudio/SoundClassificationModel.h"
#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Platform/SoundModel/ComputeUnits.h"
#include "Platform/SoundModel/FeatureSet.h"
#include "Platform/SoundModel/MultiArray.h"
#include "Platform/SoundModel/SoundModel.h"

namespace orvin2 {

class CoreMLAudioAnalysis {
 public:
  // Verdict thresholds by model kind (the stored confidenceThreshold is not used by the rules).
  // ovs3: from 0.9 on, about one in fifteen verdicts the helper acted on for recorded stems was wrong
  // (sampled synth pads heard as brass or voices, with 0.9 to 0.95); from 0.95 on none of them was, on
  // recordings the threshold was not chosen on, nor on a bank the model never heard. The helper asks
  // more often for it. The sound-model scripts measure with the same number (common.CONFIDENT).
  static constexpr double kOVS3Threshold = 0.95;
  static constexpr double kGenericThreshold = 0.6;
  static constexpr double kAudioSetThreshold = 0.1;

  // A classifier over the model file `modelFile`, with its own engine for `computeUnits`.
  CoreMLAudioAnalysis(AudioMetadataReader reader, double confidenceThreshold, std::vector<std::string> labels,
                      platform::ComputeUnits computeUnits, std::filesystem::path modelFile);
  // A classifier over an engine the caller made (tests, tools).
  CoreMLAudioAnalysis(AudioMetadataReader reader, double confidenceThreshold, std::vector<std::string> labels,
                      std::shared_ptr<RecognitionEngine> engine);

  double confidenceThreshold() const { return confidenceThreshold_; }
  const std::vector<std::string>& labels() const { return labels_; }
  RecognitionEngine& engine() const { return *engine_; }

  // The verdict on `file`. Throws the engine's failure unchanged (CoreError, or the platform's
  // SoundModelError).
  AudioClassification classify(const std::filesystem::path& file) const;

  // The verdict for a recognition outcome, by the rule of its kind with the three corrections.
  AudioClassification verdict(const InferenceOutcome& outcome) const;

  // --- Reading the model's output ---

  // The output holding the logits: the first of "ovs3_logits", "probs", "logits", "var_1750" the
  // model has; else the smallest output name; "logits" when there are no outputs.
  static std::string logitsOutputName(const platform::SoundModel& model);
  // Every element of the output `name` of one prediction. Throws CoreError.invalidState when the
  // output is missing or a value is not finite.
  static std::vector<float> logits(const platform::FeatureSet& prediction, const std::string& name);
  // One vector per window, in window order, from one batch prediction. Throws CoreError.invalidState
  // on no windows or when the windows' vector lengths differ; the platform's error unchanged when
  // the prediction fails.
  static std::vector<std::vector<float>> windowLogits(platform::SoundModel& model,
                                                      const std::vector<platform::MultiArray>& windows);
  // The element-wise mean of windowLogits().
  static std::vector<float> aggregatedLogits(platform::SoundModel& model,
                                             const std::vector<platform::MultiArray>& windows);
  // The element-wise mean of equally long vectors (nothing for none).
  static std::vector<float> mean(const std::vector<std::vector<float>>& vectors);

  // --- The verdict rules ---

  // Each logit minus the natural logarithm of its weight (unchanged where the weight is not
  // positive); as many as the shorter of the two.
  static std::vector<float> priorCorrected(const std::vector<float>& logits, const std::vector<float>& weights);
  // The softmax of `logits`, in 32-bit floats.
  static std::vector<float> softmax(const std::vector<float>& logits);
  // The verdict from logits: softmax, every class a candidate (named "class_<i>" beyond the
  // labels), best first (class order among equals), confident at `threshold` or above.
  static AudioClassification classification(const std::vector<float>& logits, const std::vector<std::string>& labels,
                                            double threshold);
  // The verdict from AudioSet probabilities: each label scores the largest probability of its
  // group's classes (indexes past the end skipped, 0 for none), then ranked as above.
  static AudioClassification classificationFromAudioSet(const std::vector<float>& probs,
                                                        const std::vector<std::vector<int>>& groups,
                                                        const std::vector<std::string>& labels, double threshold);
  // `verdict` renamed to labels[index]: same confidence and confidence flag; that label first
  // among the candidates and removed from the rest; no file name.
  static AudioClassification overridden(const AudioClassification& verdict, std::size_t index,
                                        const std::vector<std::string>& labels);
  // Whether every placement's top class (by the rule of `kind`) is the same.
  static bool placementsAgree(const std::vector<std::vector<float>>& placements, SoundClassificationModel::Kind kind);

 private:
  AudioMetadataReader reader_;
  double confidenceThreshold_;
  std::vector<std::string> labels_;
  std::shared_ptr<RecognitionEngine> engine_;
};

}  // namespace orvin2
