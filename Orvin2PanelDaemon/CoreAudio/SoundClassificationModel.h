// SoundClassificationModel: finding, loading and vetting the helper's sound model, and learning
// what kind of model it is and which element type its input wants.
//
// RecognitionEngine loads the model through it once per process and runs the self-check before
// keeping it. The model file is "orvin_model_recognize.onnx" among the helper's resources; the
// composition root passes its path (or the resources folder, through modelFile()).
//
// Stateless; safe from any thread (each operation works only on its arguments).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/SoundModel/ComputeUnits.h"
#include "Platform/SoundModel/MultiArrayDataType.h"
#include "Platform/SoundModel/SoundModel.h"

namespace orvin2 {

class SoundClassificationModel {
 public:
  SoundClassificationModel() = delete;

  // What the model's output means, which decides the verdict rule.
  enum class Kind {
    ovs3,      // an output named "ovs3_logits": one logit per label
    generic,   // one logit per label, from a model trained with class weights
    audioSet,  // more than 100 values: one probability per AudioSet class
  };

  static constexpr std::string_view kResourceName = "orvin_model_recognize";
  static constexpr std::string_view kModelFileName = "orvin_model_recognize.onnx";
  static constexpr std::string_view kInputName = "waveform";
  static constexpr std::size_t kSelfCheckSamples = 320000;

  // The model file inside the helper's resources folder.
  static std::filesystem::path modelFile(const std::filesystem::path& resourcesFolder);

  // The text of the error a missing model file gives.
  static std::string notBundledMessage();

  // Loads the model in `file`. Throws CoreError.notImplemented with notBundledMessage() when there
  // is no such file; a loading failure is the platform's SoundModelError, unchanged.
  static std::shared_ptr<platform::SoundModel> load(const std::filesystem::path& file,
                                                    platform::ComputeUnits computeUnits);

  // The element type the input "waveform" declares; float32 when the model declares no such
  // input or it is not a multi-array.
  static platform::MultiArrayDataType inputDataType(const platform::SoundModel& model);

  // The model's kind, from its output descriptions. With several outputs and none named
  // "ovs3_logits", the first output the model declares is examined.
  static Kind kind(const platform::SoundModel& model);

  // Checks that the model answers a 440 Hz sine and white noise differently. Throws
  // CoreError.invalidState when it does not (its logit counts differ, or it is frozen on one
  // output) or when its output cannot be read; a prediction that fails throws the platform's
  // SoundModelError unchanged. Logs the passing delta in the "audio" category.
  static void selfCheck(platform::SoundModel& model);
};

}  // namespace orvin2
