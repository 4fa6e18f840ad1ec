#include "Orvin2PanelDaemon/CoreAudio/RecognitionEngine.h"

#include "Orvin2PanelDaemon/CoreAudio/MonoStreamDecoder.h"

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "Orvin2PanelDaemon/CoreAudio/CoreMLAudioAnalysis.h"
#include "Orvin2PanelDaemon/CoreAudio/MonoStreamDecoder.h"
#include "Orvin2PanelDaemon/CoreAudio/WaveformFeatureExtractor.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/SoundModel/SoundModelError.h"

namespace orvin2 {

namespace {

// Marks one phase ("Load model", "Decode & window", "Inference") in the audio log with its
// duration, so that the phases can be measured.
class PhaseInterval {
 public:
  explicit PhaseInterval(std::string_view name) : name_(name), start_(std::chrono::steady_clock::now()) {}
  ~PhaseInterval() {
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_);
    Log::audio().debug("{}: {:.1f} ms", name_, elapsed.count());
  }
  PhaseInterval(const PhaseInterval&) = delete;
  PhaseInterval& operator=(const PhaseInterval&) = delete;

 private:
  std::string_view name_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

RecognitionEngine::RecognitionEngine(std::filesystem::path modelFile, platform::ComputeUnits computeUnits)
    : loader_([file = std::move(modelFile), computeUnits] {
        return SoundClassificationModel::load(file, computeUnits);
      }) {}

RecognitionEngine::RecognitionEngine(ModelLoader loader) : loader_(std::move(loader)) {}

std::shared_ptr<platform::SoundModel> RecognitionEngine::loadedModel() {
  std::lock_guard lock(mutex_);
  return loadedModelLocked();
}

bool RecognitionEngine::hasLoadedModel() const {
  std::lock_guard lock(mutex_);
  return model_ != nullptr;
}

std::optional<std::string> RecognitionEngine::selfCheckFailure() const {
  std::lock_guard lock(mutex_);
  return selfCheckFailure_;
}

std::shared_ptr<platform::SoundModel> RecognitionEngine::loadedModelLocked() {
  if (model_) return model_;
  if (selfCheckFailure_) throw CoreError::invalidState(*selfCheckFailure_);

  PhaseInterval interval("Load model");
  std::shared_ptr<platform::SoundModel> model = loader_();  // a failure leaves the engine empty
  try {
    SoundClassificationModel::selfCheck(*model);
  } catch (const CoreError& refusal) {
    // The model's own answers failed: remember it for the life of the process.
    selfCheckFailure_ = refusal.description();
    throw;
  } catch (const platform::SoundModelError& fault) {
    Log::audio().error("Recognition self-check could not run ({}); the next request loads the model again.",
                       fault.what());
    throw;
  }
  const auto form = model->form();
  Log::audio().info("Recognition model ready: front end {}, {}{}.", form.fftFrontEnd ? "by FFT" : "in its graph",
                    form.membersApart > 0 ? std::to_string(form.membersApart) + " members run apart in " +
                                                std::to_string(form.groups) + " graphs"
                                          : std::string("one graph"),
                    form.blocksApart > 0
                        ? ", their " + std::to_string(form.blocksApart) + " convolution blocks by vector code"
                        : std::string());
  model_ = std::move(model);
  return model_;
}

InferenceOutcome RecognitionEngine::inference(const std::filesystem::path& file) {
  // A file that cannot be opened is refused at once, not after the first request has waited out
  // the model's load (seconds on a busy machine) only to fail on its first read.
  if (!hasLoadedModel()) MonoStreamDecoder::checkOpens(file);
  // Only the model's loading is serialised: files decode and window side by side, each request on
  // its own thread, and the model runs their batches side by side on its networks.
  const std::shared_ptr<platform::SoundModel> model = loadedModel();
  const auto dataType = SoundClassificationModel::inputDataType(*model);
  const auto kind = SoundClassificationModel::kind(*model);

  WaveformFeatureExtractor::Prepared prepared;
  {
    PhaseInterval interval("Decode & window");
    const bool generic = kind == SoundClassificationModel::Kind::generic;
    const bool evidence = kind != SoundClassificationModel::Kind::ovs3;
    prepared = WaveformFeatureExtractor::windowSet(file, dataType, generic, evidence);
  }

  InferenceOutcome outcome;
  outcome.kind = kind;
  outcome.lowBandEvidence = prepared.lowBandEvidence;
  PhaseInterval interval("Inference");
  if (prepared.isPlacementSet) {
    auto perWindow = CoreMLAudioAnalysis::windowLogits(*model, prepared.windows);
    outcome.logits = CoreMLAudioAnalysis::mean(perWindow);
    outcome.placementLogits = std::move(perWindow);
  } else {
    outcome.logits = CoreMLAudioAnalysis::aggregatedLogits(*model, prepared.windows);
  }
  return outcome;
}

}  // namespace orvin2
