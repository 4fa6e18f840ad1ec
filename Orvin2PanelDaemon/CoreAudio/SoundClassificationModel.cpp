/*
 * Picks out a sound model's file, loads it, reads its input type and kind from its description,
 * and proves it by running it on two synthetic signals. Kind and input type come from the declared
 * description alone, so no prediction is needed for them. The self-check feeds a tone and noise of
 * equal length through the same path and compares the resulting logits. Nothing is kept between
 * calls, and failures leave as exceptions, so a normal return from the self-check is the pass.
 */
#include "Orvin2PanelDaemon/CoreAudio/SoundClassificationModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <vector>

#include "Orvin2PanelDaemon/CoreAudio/CoreMLAudioAnalysis.h"
#include "Orvin2PanelDaemon/CoreAudio/WaveformFeatureExtractor.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/NumberText.h"

namespace orvin2 {

namespace {

// An output of more than this many values is an AudioSet model's class probabilities.
constexpr std::int64_t kAudioSetMinimumClasses = 101;
// A model whose logits for a sine and for noise differ by no more than this is frozen.
constexpr float kSelfCheckMinimumDelta = 0.0001f;
// 2 pi x 440 / 32000, rounded to a 32-bit float: a 440 Hz tone at 32 kHz.
constexpr float kSinePhaseStep = 0.08639379f;

std::vector<float> selfCheckSine() {
  std::vector<float> samples(SoundClassificationModel::kSelfCheckSamples);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    // The amplitude of 0.5 matches the noise's range, so the two signals differ in character
    // rather than in peak level.
    samples[k] = 0.5f * std::sin(static_cast<float>(k) * kSinePhaseStep);
  }
  return samples;
}

// White noise in [-0.5, 0.5) from a 32-bit linear congruential generator with a fixed seed.
std::vector<float> selfCheckNoise() {
  std::vector<float> samples(SoundClassificationModel::kSelfCheckSamples);
  std::uint32_t state = 0x12345678u;
  for (auto& sample : samples) {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every run.
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly: 0 gives -0.5, and 0xFFFFFF gives 0.5 - 2^-24, so 0.5
    // itself is never reached.
    sample = static_cast<float>(state >> 8) * 0x1p-24f - 0.5f;
  }
  return samples;
}

std::vector<float> meanLogits(platform::SoundModel& model, const std::vector<float>& signal,
                              platform::MultiArrayDataType dataType) {
  std::vector<platform::MultiArray> windows;
  // The signal fills its single window exactly, so no zero padding enters the comparison. An input
  // type other than float32 or float16 throws here.
  windows.push_back(WaveformFeatureExtractor::multiArray(
      signal, 0, static_cast<std::int64_t>(SoundClassificationModel::kSelfCheckSamples), dataType));
  return CoreMLAudioAnalysis::aggregatedLogits(model, windows);
}

}  // namespace

std::filesystem::path SoundClassificationModel::modelFile(const std::filesystem::path& resourcesFolder) {
  return resourcesFolder / std::string(kModelFileName);
}

std::string SoundClassificationModel::notBundledMessage() {
  return "CoreML model '" + std::string(kResourceName) +
         ".mlpackage' is not bundled — add it to the app's Resources to enable classification";
}

std::shared_ptr<platform::SoundModel> SoundClassificationModel::load(const std::filesystem::path& file,
                                                                     platform::ComputeUnits computeUnits) {
  std::error_code error;
  // With the error code overload, a path that cannot be examined counts as missing instead of
  // throwing a filesystem error; a folder is refused too.
  if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
    throw CoreError::notImplemented(notBundledMessage());
  }
  return platform::SoundModel::load(file, computeUnits);
}

platform::MultiArrayDataType SoundClassificationModel::inputDataType(const platform::SoundModel& model) {
  const auto* input = model.description().input(kInputName);
  if (input == nullptr || !input->multiArray) return platform::MultiArrayDataType::float32;
  return input->multiArray->dataType;
}

SoundClassificationModel::Kind SoundClassificationModel::kind(const platform::SoundModel& model) {
  const auto& description = model.description();
  // Tested before any size, so a model with this output is ovs3 however many values it gives.
  if (description.output("ovs3_logits") != nullptr) return Kind::ovs3;
  if (description.outputs.empty()) return Kind::generic;
  const auto& examined = description.outputs.front();
  if (!examined.multiArray || examined.multiArray->shape.empty()) return Kind::generic;
  // The last dimension counts the values: {1, 10} is generic, {1, 101} is audioSet.
  return examined.multiArray->shape.back() >= kAudioSetMinimumClasses ? Kind::audioSet : Kind::generic;
}

void SoundClassificationModel::selfCheck(platform::SoundModel& model) {
  const auto dataType = inputDataType(model);
  const std::vector<float> sine = meanLogits(model, selfCheckSine(), dataType);
  const std::vector<float> noise = meanLogits(model, selfCheckNoise(), dataType);
  // Must come before the comparison, which indexes both vectors by the sine's size.
  if (sine.size() != noise.size() || sine.empty()) {
    throw CoreError::invalidState(
        "SoundClassificationModel: self-check failed — logit count is not stable across inputs (" +
        std::to_string(sine.size()) + " vs " + std::to_string(noise.size()) + ").");
  }
  float delta = 0;
  // The largest single difference decides: {1.0, 2.0} against {1.0, 2.5} gives 0.5. A NaN
  // difference leaves delta as it was, so logits that are all NaN end at 0 and fail.
  for (std::size_t i = 0; i < sine.size(); ++i) delta = std::max(delta, std::fabs(sine[i] - noise[i]));
  if (delta > kSelfCheckMinimumDelta) {
    Log::audio().info("Recognition self-check passed (sine vs noise max logit delta {}).",
                      platform::NumberText::shortest(delta));
    return;
  }
  throw CoreError::invalidState(
      "SoundClassificationModel: self-check failed — a sine and white noise produced the same logits (max delta " +
      platform::NumberText::shortest(delta) +
      "). The model is frozen on a constant output; classification is disabled rather than confidently "
      "mislabelling every file.");
}

}  // namespace orvin2
